// SPDX-License-Identifier: Apache-2.0
#ifndef HIDTYPES_H
#define HIDTYPES_H

#include <cstdint>

class HidOsDevice;

// An open HID device; nullptr (0) when closed.
using HidDevHandle = HidOsDevice *;
// Native handle of the window that owns the device (opaque to this layer).
using NativeWindowHandle = uintptr_t;

constexpr uint16_t HID_VENDOR_ID = 0x10C4;
constexpr uint16_t HID_BRIDGE_PRODUCT_ID = 0x0033;
constexpr uint16_t HID_USB_ADAPTER_PRODUCT_ID = 0x82CD;

// CHid transfers return this byte count on time-out.
constexpr uint32_t HID_TIMEOUT_RESULT = 255;

// CHidDeviceTable result codes.
enum HidTableResult : int {
    HID_OK = 0,
    HID_NO_DEVICE = 1,
    HID_SLOT_NOT_OPEN = 2,
    HID_SLOT_ALREADY_OPEN = 3,
    HID_TIMEOUT = 4,
    HID_SYSTEM_ERROR = 5,
    HID_INVALID_HANDLE = 7,
    HID_BAD_LENGTH = 8,
};

constexpr int HID_MAX_SLOTS = 127;

#endif // HIDTYPES_H

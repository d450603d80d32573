// SPDX-License-Identifier: Apache-2.0
#ifndef USBSETTINGS_H
#define USBSETTINGS_H

#include <string>

// What a USB adapter link is made with.
struct UsbSettings
{
    // HID path of one adapter among several; empty: the first that opens.
    std::string adapterPath;
    // The adapter's old fixed pauses instead of waiting for each answer.
    bool fixedPauses = false;
};

#endif // USBSETTINGS_H

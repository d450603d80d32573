// SPDX-License-Identifier: Apache-2.0
#ifndef CHIDDEVICETABLE_H
#define CHIDDEVICETABLE_H

#include "HidOsLayer.h"
#include "HidTypes.h"

#include <cstdint>
#include <mutex>
#include <string>

// Table of up to 127 USB adapter slots (vendor 0x10C4, product 0x82CD by the
// caller's choice). Transfers are serialised by one lock and time out after
// 30 ms. Operations return HidTableResult codes.
class CHidDeviceTable
{
public:
    CHidDeviceTable();
    ~CHidDeviceTable();
    CHidDeviceTable(const CHidDeviceTable &) = delete;
    CHidDeviceTable &operator=(const CHidDeviceTable &) = delete;

    int GetDeviceCount(uint16_t vid, uint16_t pid);
    int OpenDevice(int slot, uint16_t vid, uint16_t pid, uint16_t inputBuffers);
    bool IsOpened(int slot);
    int CloseDevice(int slot);
    int WriteReport(const uint8_t *buffer, uint32_t length, int slot);
    int ReadReport(uint8_t *buffer, uint32_t length, int slot);
    // As above, waiting up to `timeoutMs` (0: only what is already queued).
    int ReadReport(uint8_t *buffer, uint32_t length, int slot, uint32_t timeoutMs);
    bool FlushQueue(int slot);

    uint16_t inputReportLengthValue() const { return inputReportLength; }
    uint16_t outputReportLengthValue() const { return outputReportLength; }
    uint16_t featureReportLengthValue() const { return featureReportLength; }
    uint16_t numInputBuffersValue() const { return numInputBuffers; }
    int openCountValue() const { return openCount; }

private:
    bool validSlot(int slot) const;
    void resetSlot(int slot);
    void releaseSlot(int slot);
    bool handleValid(int slot) const;
    bool isOpenedLocked(int slot);
    int redirectedSlot(int slot) const;
    int heldBy(const std::string &path) const;
    void takeCapabilities(HidOsDevice &device, uint16_t inputBuffers);
    static int transferCode(HidIoResult result);
    int featureTransfer(int slot, bool send, uint32_t length);
    int interruptWrite(int slot, uint32_t n);
    int interruptRead(int slot, uint32_t count, uint32_t room, uint32_t timeoutMs);
    void traceTransfer(int slot, bool feature, bool out, const uint8_t *report, size_t length,
                       HidIoResult result) const;

    HidDevHandle handles[HID_MAX_SLOTS] = {};
    int32_t opened[HID_MAX_SLOTS] = {};
    uint32_t readTimeout = 30;
    uint32_t writeTimeout = 30;
    uint16_t inputReportLength = 0;
    uint16_t outputReportLength = 0;
    uint16_t featureReportLength = 0;
    uint16_t numInputBuffers = 0;
    std::mutex lock;
    int32_t openCount = 0;
    uint8_t txBuffer[512] = {};
    uint8_t rxBuffer[512] = {};
    // Path of each slot's device, to keep one device in one slot.
    std::string paths[HID_MAX_SLOTS];
    // Vendor and product each slot was opened with, for the transfer trace.
    uint16_t vendorIds[HID_MAX_SLOTS] = {};
    uint16_t productIds[HID_MAX_SLOTS] = {};
};

#endif // CHIDDEVICETABLE_H

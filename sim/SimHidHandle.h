// SPDX-License-Identifier: Apache-2.0
#ifndef SIMHIDHANDLE_H
#define SIMHIDHANDLE_H

#include "HID/HidOsLayer.h"
#include "SimHidDevice.h"

#include <memory>

// An open handle on a simulated device, with an input queue of its own. It
// belongs to the plug session it was opened in: once the device is
// unplugged it fails for good, as a handle on a removed device does.
class SimHidHandle : public HidOsDevice
{
public:
    explicit SimHidHandle(std::shared_ptr<SimHidDevice> device);
    ~SimHidHandle() override;
    SimHidHandle(const SimHidHandle &) = delete;
    SimHidHandle &operator=(const SimHidHandle &) = delete;

    HidReportLengths reportLengths() override;
    bool getInputQueueSize(uint16_t *size) override;
    bool setInputQueueSize(uint16_t size) override;
    bool flushInputQueue() override;
    HidIoResult writeReport(const uint8_t *data, size_t length, int timeoutMs) override;
    HidIoResult readReport(uint8_t *data, size_t capacity, int timeoutMs, size_t *received) override;
    // The adapters have no feature reports.
    bool sendFeatureReport(const uint8_t *data, size_t length) override;
    bool getFeatureReport(uint8_t *data, size_t length) override;

private:
    const std::shared_ptr<SimHidDevice> simDevice;
    const SimHidHandleKey key;
};

#endif // SIMHIDHANDLE_H

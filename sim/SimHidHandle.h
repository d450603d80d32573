#ifndef SIMHIDHANDLE_H
#define SIMHIDHANDLE_H

#include "HID/HidOsLayer.h"

#include <memory>

class SimHidDevice;

// An open handle on a simulated device. It belongs to the plug session it
// was opened in: once the device is unplugged it fails for good, as a
// handle on a removed device does.
class SimHidHandle : public HidOsDevice
{
public:
    explicit SimHidHandle(std::shared_ptr<SimHidDevice> device);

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
    const std::shared_ptr<SimHidDevice> m_device;
    const uint64_t m_session;
};

#endif // SIMHIDHANDLE_H

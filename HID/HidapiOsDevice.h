// SPDX-License-Identifier: Apache-2.0
#ifndef HIDAPIOSDEVICE_H
#define HIDAPIOSDEVICE_H

#include "HidOsLayer.h"
#include "HidReportLayout.h"

#include <string>

struct hid_device_;

// One HID interface opened through hidapi (a hidraw node on Linux). Reports
// are normalised so that byte 0 is always the report ID, 0 for a device
// without numbered reports (hidapi hands those over without an ID byte).
class HidapiOsDevice : public HidOsDevice
{
public:
    HidapiOsDevice(hid_device_ *device, const std::string &path, const HidReportLayout &layout);
    ~HidapiOsDevice() override;
    HidapiOsDevice(const HidapiOsDevice &) = delete;
    HidapiOsDevice &operator=(const HidapiOsDevice &) = delete;

    HidReportLengths reportLengths() override;

    bool getInputQueueSize(uint16_t *size) override;
    bool setInputQueueSize(uint16_t size) override;
    bool flushInputQueue() override;

    HidIoResult writeReport(const uint8_t *data, size_t length, int timeoutMs) override;
    HidIoResult readReport(uint8_t *data, size_t capacity, int timeoutMs, size_t *received) override;

    bool sendFeatureReport(const uint8_t *data, size_t length) override;
    bool getFeatureReport(uint8_t *data, size_t length) override;

private:
    void logError(const char *what) const;

    hid_device_ *device;
    std::string path;
    HidReportLengths lengths;
    bool numbered;
    uint16_t requestedQueueSize = SystemInputQueueSize;
};

#endif // HIDAPIOSDEVICE_H

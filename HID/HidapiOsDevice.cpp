// SPDX-License-Identifier: Apache-2.0
#include "HidapiOsDevice.h"
#include "HidLog.h"

#include <hidapi/hidapi.h>

#include <QString>
#include <QtGlobal>

#include <vector>

namespace {
// Largest report hidraw hands over in one read (Windows hands over at most
// the input report length).
constexpr size_t MaxRawReport = 16384;
// A device that keeps sending must not hold a flush forever.
constexpr int MaxFlushedReports = 4 * HidOsDevice::SystemInputQueueSize;
} // namespace

HidapiOsDevice::HidapiOsDevice(hid_device *device, const std::string &path, const HidReportLayout &layout)
    : device(device), path(path), lengths(layout.lengths), numbered(layout.numbered)
{}

HidapiOsDevice::~HidapiOsDevice()
{
    hid_close(device);
}

void HidapiOsDevice::logError(const char *what) const
{
    const wchar_t *text = hid_error(device);
    qCWarning(lcHid, "HID %s on %s failed: %s", what, path.c_str(),
              text ? qPrintable(QString::fromWCharArray(text)) : "unknown error");
}

HidReportLengths HidapiOsDevice::reportLengths()
{
    return lengths;
}

bool HidapiOsDevice::getInputQueueSize(uint16_t *size)
{
    *size = requestedQueueSize;
    return true;
}

bool HidapiOsDevice::setInputQueueSize(uint16_t size)
{
    // hidraw's queue cannot be resized, and hidapi keeps Windows' at the 64
    // reports it set on open; the request is only remembered so that
    // callers see the size they asked for.
    requestedQueueSize = size;
    return true;
}

bool HidapiOsDevice::flushInputQueue()
{
    std::vector<uint8_t> scratch(MaxRawReport);
    for (int i = 0; i < MaxFlushedReports; ++i) {
        const int got = hid_read_timeout(device, scratch.data(), scratch.size(), 0);
        if (got == 0)
            return true;
        if (got < 0) {
            logError("flush");
            return false;
        }
    }
    return true;
}

HidIoResult HidapiOsDevice::writeReport(const uint8_t *data, size_t length, int timeoutMs)
{
    // A hidraw write returns once the USB transfer is done or the kernel's
    // own USB time-out (seconds) ran out; hidraw always polls writable, so
    // the caller's time-out cannot be applied without leaving a write
    // behind. It is therefore not used here. On Windows hidapi waits at
    // most a second for it.
    Q_UNUSED(timeoutMs);
    if (hid_write(device, data, length) < 0) {
        logError("write");
        return HidIoResult::Failed;
    }
    return HidIoResult::Ok;
}

HidIoResult HidapiOsDevice::readReport(uint8_t *data, size_t capacity, int timeoutMs, size_t *received)
{
    *received = 0;
    // Unnumbered reports arrive without an ID byte: read behind a 0.
    const size_t offset = numbered ? 0 : 1;
    if (capacity <= offset)
        return HidIoResult::Failed;
    if (!numbered)
        data[0] = 0;
    const int got = hid_read_timeout(device, data + offset, capacity - offset, timeoutMs);
    if (got < 0) {
        logError("read");
        return HidIoResult::Failed;
    }
    if (got == 0)
        return HidIoResult::TimedOut;
    *received = size_t(got) + offset;
    return HidIoResult::Ok;
}

bool HidapiOsDevice::sendFeatureReport(const uint8_t *data, size_t length)
{
    if (hid_send_feature_report(device, data, length) < 0) {
        logError("feature report write");
        return false;
    }
    return true;
}

bool HidapiOsDevice::getFeatureReport(uint8_t *data, size_t length)
{
    if (hid_get_feature_report(device, data, length) < 0) {
        logError("feature report read");
        return false;
    }
    return true;
}

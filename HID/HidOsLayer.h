// SPDX-License-Identifier: Apache-2.0
#ifndef HIDOSLAYER_H
#define HIDOSLAYER_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class HidOsDevice;
class HidHotplugMonitor;
class QObject;

// One HID interface present in the system.
struct HidInterfaceInfo
{
    std::string path;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    std::string serialNumber; // empty when the device gives none
};

// Report lengths as the device describes them, report ID byte included
// (one byte is counted for the ID even when the device numbers no reports).
struct HidReportLengths
{
    uint16_t input = 0;
    uint16_t output = 0;
    uint16_t feature = 0;
};

enum class HidIoResult { Ok, TimedOut, Failed };

// The operating system services the HID classes are built on: list the HID
// interfaces, open one, and move single reports with a time-out. There is one
// current layer per process; the program uses the system's (hidapi) one,
// tests and the demo install a simulated one.
class HidOsLayer
{
public:
    virtual ~HidOsLayer();

    // Interfaces in the system's order. A fresh list on every call.
    virtual std::vector<HidInterfaceInfo> enumerate() = 0;
    // Opens one interface for reading and writing; nullptr on failure.
    virtual std::unique_ptr<HidOsDevice> open(const std::string &path) = 0;
    // Source of arrival/removal notices for HID interfaces; owned by parent.
    virtual HidHotplugMonitor *createHotplugMonitor(QObject *parent) = 0;
    // True when the calling user may not open the interface for reading and
    // writing, so a failed open can be explained. Linux checks the rights
    // without opening it; Windows opens it for a moment to find another
    // program holding it.
    virtual bool isAccessDenied(const std::string &path);

    static HidOsLayer &current();
    // Makes `layer` current (not owned; nullptr restores the system layer).
    static void install(HidOsLayer *layer);
    // The system's own layer, made on first use; defined by the backend.
    static HidOsLayer &system();
};

// One open HID interface. Every transfer completes or is abandoned before
// the call returns: nothing is left pending after a time-out.
class HidOsDevice
{
public:
    virtual ~HidOsDevice();

    // The system queues input reports per open handle in a ring of this many
    // slots; one stays empty, so one less fit, and a report arriving at a
    // full ring is dropped (hidraw's behaviour).
    static constexpr uint16_t SystemInputQueueSize = 64;

    virtual HidReportLengths reportLengths() = 0;

    virtual bool getInputQueueSize(uint16_t *size) = 0;
    virtual bool setInputQueueSize(uint16_t size) = 0;
    // Drops every input report queued so far.
    virtual bool flushInputQueue() = 0;

    // data[0] is the report ID (0 for a device without numbered reports),
    // followed by the report's data bytes; `length` counts the ID byte.
    virtual HidIoResult writeReport(const uint8_t *data, size_t length, int timeoutMs) = 0;
    // Reads one input report into data: data[0] receives the report ID (0 for
    // a device without numbered reports). *received counts the ID byte.
    virtual HidIoResult readReport(uint8_t *data, size_t capacity, int timeoutMs, size_t *received) = 0;

    virtual bool sendFeatureReport(const uint8_t *data, size_t length) = 0;
    virtual bool getFeatureReport(uint8_t *data, size_t length) = 0;
};

#endif // HIDOSLAYER_H

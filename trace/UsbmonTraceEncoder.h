// SPDX-License-Identifier: Apache-2.0
#ifndef USBMONTRACEENCODER_H
#define USBMONTRACEENCODER_H

#include "TraceTypes.h"

#include <QByteArray>
#include <QVector>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

// Turns HID report transfers into Linux usbmon packets (the 64-byte
// memory-mapped header, link type DLT_USB_LINUX_MMAPPED), as the kernel's
// USB monitor would show them, so Wireshark names direction, endpoint,
// device and data:
// - an output report is an interrupt OUT submission carrying the data;
// - an input report is an interrupt IN completion carrying the data;
// - a feature report is a control transfer (SET_REPORT / GET_REPORT);
// - a transfer that timed out or failed ends in a completion whose status
//   is -ETIMEDOUT or -EIO.
// Each adapter path gets its own device number on bus 1, in order of first
// appearance. Report ID 0 means the device does not number its reports: the
// ID byte is then not part of the USB data, as on the wire.
class UsbmonTraceEncoder
{
public:
    static constexpr int HeaderLength = 64;
    static constexpr uint16_t Bus = 1;
    static constexpr uint8_t InterruptOutEndpoint = 0x01;
    static constexpr uint8_t InterruptInEndpoint = 0x81;
    static constexpr int32_t StatusInProgress = -115; // -EINPROGRESS: a submission
    static constexpr int32_t StatusTimedOut = -110;   // -ETIMEDOUT
    static constexpr int32_t StatusFailed = -5;       // -EIO

    struct Packet
    {
        int64_t usSinceEpoch;
        QByteArray bytes;
    };

    // `report` starts with the report ID byte; `length` counts it.
    QVector<Packet> interruptTransfer(const TraceAdapter &adapter, TraceDirection direction, const uint8_t *report,
                                      size_t length, TraceOutcome outcome, int64_t usSinceEpoch);
    QVector<Packet> featureTransfer(const TraceAdapter &adapter, TraceDirection direction, const uint8_t *report,
                                    size_t length, TraceOutcome outcome, int64_t usSinceEpoch);

    // Device number given to the adapter at `path`; 0 when not seen yet.
    uint8_t deviceNumber(const std::string &path) const;

private:
    struct Event
    {
        char type;            // 'S' submission, 'C' completion
        uint8_t transferType; // 1 interrupt, 2 control
        uint8_t endpoint;
        int32_t status;
        uint32_t urbLength;
        QByteArray data;
        const uint8_t *setup; // 8 bytes, or nullptr
    };

    uint8_t deviceFor(const TraceAdapter &adapter);
    QByteArray packet(uint64_t urbId, uint8_t device, const Event &event, int64_t usSinceEpoch) const;
    static int32_t failureStatus(TraceOutcome outcome);

    std::map<std::string, uint8_t> devices;
    uint64_t nextUrbId = 1;
};

#endif // USBMONTRACEENCODER_H

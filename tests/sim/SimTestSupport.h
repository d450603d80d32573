// SPDX-License-Identifier: Apache-2.0
#ifndef SIMTESTSUPPORT_H
#define SIMTESTSUPPORT_H

#include "HID/HidOsLayer.h"
#include "sim/SimReport.h"
#include "support/TestBytes.h"

#include <QByteArray>

#include <memory>

// [6, cmd, seq, len, payload..., 0xFF...] as the USB link builds it.
inline SimReport usbCommand(uint8_t cmd, uint8_t seq, const QByteArray &payload)
{
    SimReport report(32, 0xFF);
    report[0] = 6;
    report[1] = cmd;
    report[2] = seq;
    report[3] = uint8_t(payload.size());
    std::copy(payload.begin(), payload.end(), report.begin() + 4);
    return report;
}

// [0, packet] with the packet zero-padded to 64 bytes.
inline SimReport bridgePacket(const QByteArray &packet)
{
    SimReport report(65, 0);
    std::copy(packet.begin(), packet.end(), report.begin() + 1);
    return report;
}

inline HidIoResult writeReport(HidOsDevice &device, const SimReport &report, int timeoutMs = 100)
{
    return device.writeReport(report.data(), report.size(), timeoutMs);
}

// The next input report, or an empty array when the read fails or times out.
inline QByteArray readReport(HidOsDevice &device, int timeoutMs = 30)
{
    uint8_t buffer[128] = {};
    size_t received = 0;
    if (device.readReport(buffer, sizeof buffer, timeoutMs, &received) != HidIoResult::Ok)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(buffer), int(received));
}

#endif // SIMTESTSUPPORT_H

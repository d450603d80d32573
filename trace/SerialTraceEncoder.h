// SPDX-License-Identifier: Apache-2.0
#ifndef SERIALTRACEENCODER_H
#define SERIALTRACEENCODER_H

#include "TraceTypes.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

// Turns serial writes and reads into packets of the RTAC serial-line link
// type (DLT_RTAC_SERIAL), which Wireshark shows as "DATA_TX_START" (sent)
// and "DATA_RX_START" (received) events with the raw bytes. The header's
// two-byte footer carries how the transfer ended: 0 done, 1 timed out (a
// read that got fewer bytes than awaited: the bytes that came are kept),
// 2 failed (a write the port did not take completely).
class SerialTraceEncoder
{
public:
    static constexpr int HeaderLength = 12;
    static constexpr uint8_t EventSent = 0x01;
    static constexpr uint8_t EventReceived = 0x02;
    static constexpr uint16_t FooterDone = 0;
    static constexpr uint16_t FooterTimedOut = 1;
    static constexpr uint16_t FooterFailed = 2;

    static QByteArray packet(TraceDirection direction, const uint8_t *data, size_t length, TraceOutcome outcome,
                             int64_t usSinceEpoch);
};

#endif // SERIALTRACEENCODER_H

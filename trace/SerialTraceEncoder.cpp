// SPDX-License-Identifier: Apache-2.0
#include "SerialTraceEncoder.h"

#include <QtEndian>

namespace {

// Maps each outcome to the footer written at bytes 10–11. Failed leaves the switch and returns
// FooterFailed, and so does any value outside the three enumerators.
uint16_t footerFor(TraceOutcome outcome)
{
    switch (outcome) {
    case TraceOutcome::Ok: return SerialTraceEncoder::FooterDone;
    case TraceOutcome::TimedOut: return SerialTraceEncoder::FooterTimedOut;
    case TraceOutcome::Failed: break;
    }
    return SerialTraceEncoder::FooterFailed;
}

} // namespace

// The payload follows the fixed 12-byte header unchanged. For example, 1700000000123456 µs puts
// 1700000000 at bytes 0–3 and 123456 at bytes 4–7.
QByteArray SerialTraceEncoder::packet(TraceDirection direction, const uint8_t *data, size_t length,
                                      TraceOutcome outcome, int64_t usSinceEpoch)
{
    uint8_t h[HeaderLength] = {};
    // This header is big-endian whatever machine wrote it.
    qToBigEndian<uint32_t>(uint32_t(usSinceEpoch / 1000000), h + 0);
    qToBigEndian<uint32_t>(uint32_t(usSinceEpoch % 1000000), h + 4);
    h[8] = direction == TraceDirection::Out ? EventSent : EventReceived;
    h[9] = 0; // control lines are not watched
    qToBigEndian<uint16_t>(footerFor(outcome), h + 10);
    QByteArray bytes(reinterpret_cast<const char *>(h), HeaderLength);
    // A null pointer or a zero length gives a packet that is only the header.
    if (data && length)
        bytes.append(reinterpret_cast<const char *>(data), int(length));
    return bytes;
}

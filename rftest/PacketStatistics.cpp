// SPDX-License-Identifier: Apache-2.0
#include "PacketStatistics.h"

PacketStatistics::PacketStatistics(uint64_t expected) : expectedCount(expected)
{}

// Positions passed over are missing until they turn up late.
void PacketStatistics::advanceTo(uint64_t position)
{
    // Clears the bit of every position skipped so that a later arrival there counts as late, not
    // as a repeat; with nextPosition 5 and position 8, bits 5, 6 and 7 are cleared, missing grows
    // by 3, bit 8 is set and nextPosition becomes 9. When position equals nextPosition nothing is
    // cleared and missing grows by 0.
    for (uint64_t skipped = nextPosition; skipped < position; ++skipped)
        arrived.reset(skipped % NumberRange);
    missing += position - nextPosition;
    arrived.set(position % NumberRange);
    nextPosition = position + 1;
}

void PacketStatistics::record(uint8_t number, int64_t atMs)
{
    ++received;
    lastPacketMs = atMs;
    // The subtraction wraps in 64 bits, and since 256 divides 2^64 the remainder is still the true
    // distance modulo 256; with nextPosition 3 and number 1, ahead is 254 and behind is 2, so the
    // position is 1.
    const unsigned ahead = (number - nextPosition) % NumberRange;
    const uint64_t behind = NumberRange - ahead; // positions before nextPosition
    // A distance of 128 or more is read as lying behind, and only when that position is at least
    // 1; at nextPosition 1 behind is never below 1, so every number of a fresh test counts as
    // ahead.
    if (ahead >= NumberRange - BehindWindow && behind < nextPosition) {
        const uint64_t position = nextPosition - behind;
        // A set bit means the position already arrived, so this is a repeat; a clear bit was
        // counted missing by advanceTo, so the late arrival takes one back off missing.
        if (arrived.test(position % NumberRange)) {
            ++duplicated;
        } else {
            arrived.set(position % NumberRange);
            --missing;
            ++outOfOrder;
        }
        return;
    }
    // ahead 0 is the next number exactly: advanceTo skips nothing and adds no missing.
    ++inOrder;
    advanceTo(nextPosition + ahead);
}

PacketFigures PacketStatistics::figuresAt(int64_t nowMs) const
{
    PacketFigures f;
    f.elapsedSeconds = double(nowMs - startMs) / 1000.0;
    f.expected = expectedCount;
    f.received = received;
    f.inOrder = inOrder;
    f.duplicated = duplicated;
    f.outOfOrder = outOfOrder;
    f.missing = missing;
    // -1 stands for no packet received yet.
    f.secondsSinceLast = lastPacketMs < 0 ? -1 : double(nowMs - lastPacketMs) / 1000.0;
    return f;
}

PacketFigures PacketStatistics::snapshot(int64_t nowMs)
{
    PacketFigures f = figuresAt(nowMs);
    // The rate covers only the time since the previous snapshot, or since start() for the first
    // one; a span of zero or less leaves the rate at its default.
    const int64_t spanMs = nowMs - previousMs;
    if (spanMs > 0)
        f.packetsPerSecond = double(received - previousReceived) * 1000.0 / double(spanMs);
    previousMs = nowMs;
    previousReceived = received;
    return f;
}

PacketFigures PacketStatistics::finish(int64_t nowMs) const
{
    PacketFigures f = figuresAt(nowMs);
    // Positions consumed so far; with 100 expected and nextPosition 91 the 10 never passed are
    // added to missing in this copy only, and the counters stay as they were.
    const uint64_t passed = nextPosition - 1;
    if (expectedCount > passed)
        f.missing += expectedCount - passed;
    if (f.elapsedSeconds > 0)
        f.packetsPerSecond = double(received) / f.elapsedSeconds;
    f.finished = true;
    return f;
}

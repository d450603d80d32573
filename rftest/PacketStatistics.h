// SPDX-License-Identifier: Apache-2.0
#ifndef PACKETSTATISTICS_H
#define PACKETSTATISTICS_H

#include "PacketFigures.h"

#include <bitset>
#include <cstdint>

// Counts the package numbers of a continuous test. Numbers are one byte and
// wrap after 0xFF, so positions are followed modulo 256: a number up to 127
// behind the newest is a late or repeated one, anything else lies ahead.
// Not thread-safe: one thread (the receive loop) owns it; others get copies
// of its figures.
class PacketStatistics
{
public:
    // `expected` packets in the test, 0 when it sets no count. The first
    // number of a test is 1.
    explicit PacketStatistics(uint64_t expected = 0);

    // One package report at `atMs` (any steady clock, milliseconds).
    void record(uint8_t number, int64_t atMs);
    void start(int64_t atMs)
    {
        startMs = atMs;
        previousMs = atMs;
    }

    // The figures now; the packet rate is the one since the previous call.
    PacketFigures snapshot(int64_t nowMs);
    // The figures at the end: the packet rate over the whole test, and with
    // a count set, the packets that never came after the last one are
    // missing too.
    PacketFigures finish(int64_t nowMs) const;

private:
    static constexpr int NumberRange = 256;
    static constexpr int BehindWindow = 128;

    PacketFigures figuresAt(int64_t nowMs) const;
    void advanceTo(uint64_t position);

    uint64_t expectedCount;
    uint64_t received = 0;
    uint64_t inOrder = 0;
    uint64_t duplicated = 0;
    uint64_t outOfOrder = 0;
    uint64_t missing = 0;
    // Position (1 = the first number) the next in-order number takes.
    uint64_t nextPosition = 1;
    // Which of the last 256 positions arrived, indexed by number.
    std::bitset<NumberRange> arrived;
    int64_t startMs = 0;
    int64_t lastPacketMs = -1;
    int64_t previousMs = 0;
    uint64_t previousReceived = 0;
};

#endif // PACKETSTATISTICS_H

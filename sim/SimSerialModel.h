// SPDX-License-Identifier: Apache-2.0
#ifndef SIMSERIALMODEL_H
#define SIMSERIALMODEL_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

class SimChip;

// The serial target's frame protocol, independent of the line it is served
// on: 8-byte frames [0x55, access code, ...] are applied to the chip and
// reads are answered with the raw value bytes, least significant first.
// Faults are switched on here to exercise the link. Thread-safe.
//
// Frames: [0x55, write code, addr, value (access width bytes), 0...];
// [0x55, 0x84, width, addr, value (width bytes), 0...] for type 3 writes;
// [0x55, read code, addr, 0...].
class SimSerialModel
{
public:
    using Frame = std::array<uint8_t, 8>;

    enum class Fault {
        None,
        NoAnswer,    // reads are never answered
        ShortAnswer, // one byte short: 3 of 4, or none of 1
        StaleByte,   // every write frame is followed by one unsolicited byte
        SlowAnswer,  // answers come after slowAnswerDelay()
    };

    // What goes back on the line for one frame, after delayMs.
    struct Answer
    {
        std::vector<uint8_t> bytes;
        int delayMs = 0;
    };

    static constexpr uint8_t FrameStart = 0x55;
    static constexpr uint8_t StaleByteValue = 0xEE;
    static constexpr int DefaultSlowAnswerDelayMs = 2800;

    explicit SimSerialModel(SimChip &chip);

    // Bytes off the line; returns the frames they complete, in order. Bytes
    // before a start byte are skipped; a partial frame waits for the rest.
    std::vector<Frame> takeFrames(const uint8_t *data, std::size_t len);
    // Forgets a partial frame (the line was reopened).
    void resetFraming();
    // Applies one frame to the chip and returns its answer.
    Answer onFrame(const Frame &frame);

    void setFault(Fault fault);
    Fault fault() const;
    void setSlowAnswerDelay(int ms);
    int slowAnswerDelay() const;
    // Bytes per access in a register space (1 or 4); spaces 1 and 2 are
    // 8-bit and space 3 is 32-bit unless changed.
    void setAccessWidth(int regType, int width);
    int accessWidth(int regType) const;

private:
    Answer write(int regType, uint8_t addr, const uint8_t *valueBytes, int width);
    Answer read(int regType, uint8_t addr);

    SimChip &chip;
    std::vector<uint8_t> pending; // only touched by the serving thread

    mutable std::mutex mutex;
    Fault currentFault = Fault::None;
    int slowDelayMs = DefaultSlowAnswerDelayMs;
    int widths[3] = {1, 1, 4};
};

#endif // SIMSERIALMODEL_H

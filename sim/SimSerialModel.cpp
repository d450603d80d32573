// SPDX-License-Identifier: Apache-2.0
#include "SimSerialModel.h"

#include "SimAccessCode.h"
#include "SimChip.h"

#include <algorithm>

namespace {
constexpr uint8_t WideWriteCode = 0x84;

// The first byte is least significant: {0x34, 0x12} with width 2 gives 0x1234.
uint32_t littleEndian(const uint8_t *bytes, int width)
{
    uint32_t value = 0;
    for (int i = 0; i < width; ++i)
        value |= uint32_t(bytes[i]) << (8 * i);
    return value;
}

bool validWidth(int width)
{
    return width >= 1 && width <= 4;
}
} // namespace

SimSerialModel::SimSerialModel(SimChip &chip) : chip(chip)
{}

std::vector<SimSerialModel::Frame> SimSerialModel::takeFrames(const uint8_t *data, std::size_t len)
{
    std::vector<Frame> frames;
    pending.insert(pending.end(), data, data + len);
    while (!pending.empty()) {
        // Stray bytes are dropped one at a time until a start byte leads the buffer.
        if (pending.front() != FrameStart) {
            // Resynchronise on the next start byte.
            pending.erase(pending.begin());
            continue;
        }
        // A started frame with fewer than 8 bytes stays in pending and is completed by a later
        // call.
        if (pending.size() < Frame().size())
            break;
        Frame frame;
        std::copy(pending.begin(), pending.begin() + frame.size(), frame.begin());
        pending.erase(pending.begin(), pending.begin() + frame.size());
        frames.push_back(frame);
    }
    return frames;
}

void SimSerialModel::resetFraming()
{
    pending.clear();
}

SimSerialModel::Answer SimSerialModel::onFrame(const Frame &frame)
{
    const uint8_t code = frame[1];
    SimAccessCode access;
    // An undecodable code gets no answer and leaves the chip untouched.
    if (!SimAccessCode::decode(code, &access))
        return {};
    if (access.read)
        return read(access.regType, frame[2]);
    // A wide write carries its own width in frame[2], so the address is at frame[3] and the value
    // at frame[4..7]; 4 bytes still fit in the frame.
    if (code == WideWriteCode)
        return write(access.regType, frame[3], &frame[4], frame[2]);
    // Other writes use the width set for the space, with the value from frame[3] on.
    return write(access.regType, frame[2], &frame[3], accessWidth(access.regType));
}

SimSerialModel::Answer SimSerialModel::write(int regType, uint8_t addr, const uint8_t *valueBytes, int width)
{
    // A width outside 1..4 drops the write entirely: the chip is untouched and no stale byte
    // follows.
    if (!validWidth(width))
        return {};
    chip.writeRegister(regType, addr, littleEndian(valueBytes, width), width);
    // The chip is written before the fault is consulted, so a StaleByte fault still applies the
    // write.
    if (fault() == Fault::StaleByte)
        return {{StaleByteValue}, 0};
    return {};
}

SimSerialModel::Answer SimSerialModel::read(int regType, uint8_t addr)
{
    const int width = accessWidth(regType);
    const uint32_t value = chip.readRegister(regType, addr, width);
    Answer answer;
    // Value bytes go out least significant first: 0x1234 at width 4 gives 34 12 00 00.
    for (int i = 0; i < width; ++i)
        answer.bytes.push_back(uint8_t(value >> (8 * i)));

    switch (fault()) {
    // The chip has already been read, so NoAnswer suppresses only the reply.
    case Fault::NoAnswer: return {};
    case Fault::ShortAnswer: answer.bytes.pop_back(); break;
    case Fault::SlowAnswer: answer.delayMs = slowAnswerDelay(); break;
    case Fault::None:
    case Fault::StaleByte: break;
    }
    return answer;
}

void SimSerialModel::setFault(Fault fault)
{
    std::lock_guard<std::mutex> lock(mutex);
    currentFault = fault;
}

SimSerialModel::Fault SimSerialModel::fault() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return currentFault;
}

void SimSerialModel::setSlowAnswerDelay(int ms)
{
    std::lock_guard<std::mutex> lock(mutex);
    slowDelayMs = ms;
}

int SimSerialModel::slowAnswerDelay() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return slowDelayMs;
}

void SimSerialModel::setAccessWidth(int regType, int width)
{
    // Invalid spaces and widths other than 1 or 4 are ignored without notice.
    if (regType < 1 || regType > 3 || (width != 1 && width != 4))
        return;
    std::lock_guard<std::mutex> lock(mutex);
    widths[regType - 1] = width;
}

int SimSerialModel::accessWidth(int regType) const
{
    // An unknown space has width 0.
    if (regType < 1 || regType > 3)
        return 0;
    std::lock_guard<std::mutex> lock(mutex);
    return widths[regType - 1];
}

// SPDX-License-Identifier: Apache-2.0
#ifndef UARTFRAMEPROTOCOL_H
#define UARTFRAMEPROTOCOL_H

#include <algorithm>
#include <array>
#include <cstdint>

// Wire format of a target on a serial port: every command is one 8-byte
// frame, zero where nothing is written; a read is answered by the raw value
// bytes, least significant first. The command byte is the register access
// code (RegisterAccessCode).
namespace UartFrameProtocol {
constexpr int FrameSize = 8;
constexpr uint8_t FrameStart = 0x55;
using Frame = std::array<uint8_t, FrameSize>;

// Frame:          [0] FrameStart [1] code [2] address [3..7] data
// Type 3 write:   [0] FrameStart [1] WideWriteCode [2] WideFrameWidth
//                 [3] address [4..7] data
// Read frames always take the first form, whatever their code.
constexpr uint8_t WideWriteCode = 0x84;
constexpr uint8_t WideFrameWidth = 4;
constexpr int MaxFrameData = 5;
constexpr int MaxWideFrameData = 4;

constexpr int32_t maxCommandData(uint8_t code)
{
    return code == WideWriteCode ? MaxWideFrameData : MaxFrameData;
}

// Data beyond the frame's room is left out.
inline Frame plainFrame(uint8_t code, uint32_t addr, const uint8_t *data, int32_t len)
{
    Frame frame{};
    frame[0] = FrameStart;
    frame[1] = code;
    frame[2] = static_cast<uint8_t>(addr);
    if (len > 0)
        std::copy_n(data, std::min(len, MaxFrameData), frame.begin() + 3);
    return frame;
}

inline Frame commandFrame(uint8_t code, uint32_t addr, const uint8_t *data, int32_t len)
{
    if (code != WideWriteCode)
        return plainFrame(code, addr, data, len);
    Frame frame{};
    frame[0] = FrameStart;
    frame[1] = code;
    frame[2] = WideFrameWidth;
    frame[3] = static_cast<uint8_t>(addr);
    if (len > 0)
        std::copy_n(data, std::min(len, MaxWideFrameData), frame.begin() + 4);
    return frame;
}
} // namespace UartFrameProtocol

#endif // UARTFRAMEPROTOCOL_H

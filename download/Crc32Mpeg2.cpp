// SPDX-License-Identifier: Apache-2.0
#include "Crc32Mpeg2.h"

namespace {
constexpr uint32_t Polynomial = 0x04C11DB7;
constexpr uint32_t Start = 0xFFFFFFFF;
} // namespace

// Bit by bit, most significant first; 8 KiB of OTP is small enough that a
// table buys nothing.
uint32_t crc32Mpeg2(const uint8_t *data, uint16_t length)
{
    return crc32Mpeg2Continue(Start, data, length);
}

uint32_t crc32Mpeg2Continue(uint32_t crc, const uint8_t *data, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        crc ^= uint32_t(data[i]) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ Polynomial : crc << 1;
    }
    return crc;
}

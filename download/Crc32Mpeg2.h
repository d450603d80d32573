// SPDX-License-Identifier: Apache-2.0
#ifndef CRC32MPEG2_H
#define CRC32MPEG2_H

#include <cstddef>
#include <cstdint>

// CRC-32/MPEG-2: polynomial 0x04C11DB7, start 0xFFFFFFFF, nothing reflected,
// no final XOR. The chip checks its OTP image with the same sum.
uint32_t crc32Mpeg2(const uint8_t *data, uint16_t length);
// The same sum over any length, continued from `crc` (0xFFFFFFFF to start).
uint32_t crc32Mpeg2Continue(uint32_t crc, const uint8_t *data, size_t length);

#endif // CRC32MPEG2_H

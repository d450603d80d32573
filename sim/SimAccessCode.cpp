// SPDX-License-Identifier: Apache-2.0
#include "SimAccessCode.h"

namespace {
constexpr uint8_t FirstCode = 0x80;
constexpr uint8_t LastCode = 0x85;
} // namespace

bool SimAccessCode::decode(uint8_t code, SimAccessCode *decoded)
{
    if (code < FirstCode || code > LastCode)
        return false;
    // For example, 0x83 gives (0x83 - 0x80) / 2 + 1 = 2 and an odd code, so it is a type-2 read.
    decoded->regType = (code - FirstCode) / 2 + 1;
    decoded->read = (code & 1) != 0;
    return true;
}

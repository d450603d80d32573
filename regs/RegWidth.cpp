// SPDX-License-Identifier: Apache-2.0
#include "regs/RegWidth.h"

int regWidthBits(RegWidth width)
{
    // Each enum value is its bit count.
    return static_cast<int>(width);
}

int regWidthHexDigits(RegWidth width)
{
    // 8 bits give 2 digits and 32 bits give 8 digits.
    return regWidthBits(width) / 4;
}

quint32 cutToRegWidth(quint64 value, RegWidth width)
{
    // The shift is done in 64 bits, so a 32-bit width gives the mask 0xFFFFFFFF without shifting a
    // 32-bit 1 by 32.
    const quint64 mask = (quint64(1) << regWidthBits(width)) - 1;
    return static_cast<quint32>(value & mask);
}

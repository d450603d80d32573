// SPDX-License-Identifier: Apache-2.0
#ifndef REGWIDTH_H
#define REGWIDTH_H

#include <QtGlobal>

// Width of every register of one definition file.
enum class RegWidth { Bits8 = 8, Bits32 = 32 };

int regWidthBits(RegWidth width);
// Number of hex digits of a zero-padded register value.
int regWidthHexDigits(RegWidth width);
// Keeps the bits that fit into a register of the given width.
quint32 cutToRegWidth(quint64 value, RegWidth width);

#endif // REGWIDTH_H

// SPDX-License-Identifier: Apache-2.0
#ifndef REGBITRANGE_H
#define REGBITRANGE_H

#include "regs/RegWidth.h"

#include <QString>
#include <optional>

// Bit range of a register field, written "hi:lo" or as a single bit number.
// All arithmetic is done in 64 bits so that a 32-bit wide field works.
class RegBitRange
{
public:
    RegBitRange() = default;

    // Empty when the text is not a usable range: an item that is not a
    // decimal number, a bit above 31, or the lower bit written first.
    static std::optional<RegBitRange> parse(const QString &text);
    // Why parse() refuses the text; empty when it does not.
    static QString problemOf(const QString &text);

    int lo() const { return lowBit; }
    int hi() const { return highBit; }
    int width() const { return highBit - lowBit + 1; }
    quint64 mask() const;

    quint32 extract(quint32 registerValue) const;
    quint32 insert(quint32 registerValue, quint32 fieldValue, RegWidth width) const;
    // The register with this field's bits set to the field value, the other bits kept.
    quint32 replace(quint32 registerValue, quint32 fieldValue, RegWidth width) const;
    bool changed(quint32 a, quint32 b) const;

    // Regular expression a field value box of this width accepts.
    QString inputPattern() const;

    static constexpr int highestBit = 31;

private:
    RegBitRange(int lo, int hi) : lowBit(lo), highBit(hi) {}

    int lowBit = 0;
    int highBit = 0;
};

#endif // REGBITRANGE_H

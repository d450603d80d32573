// SPDX-License-Identifier: Apache-2.0
#include "regs/RegBitRange.h"

#include <QStringList>

namespace {

// A bit number in 0..31; leading and trailing blanks are tolerated.
std::optional<int> parseBitNumber(const QString &text)
{
    const QString digits = text.trimmed();
    // Nine digits at most (999,999,999) keeps the int from overflowing before the range check.
    if (digits.isEmpty() || digits.size() > 9)
        return std::nullopt;
    int value = 0;
    for (QChar c : digits) {
        // Only ASCII digits pass; a sign, hex prefix or inner blank fails.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    // "31" gives 31, "32" fails.
    if (value > RegBitRange::highestBit)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<RegBitRange> RegBitRange::parse(const QString &text)
{
    // "7:4" gives hi 7 and lo 4, while "5" gives hi and lo 5. Items after the second are ignored,
    // so "7:4:1" parses as 7:4.
    const QStringList parts = text.split(QLatin1Char(':'));
    const std::optional<int> hi = parseBitNumber(parts.at(0));
    const std::optional<int> lo = parts.size() >= 2 ? parseBitNumber(parts.at(1)) : hi;
    if (!hi || !lo || *lo > *hi)
        return std::nullopt;
    return RegBitRange(*lo, *hi);
}

QString RegBitRange::problemOf(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    // Only the items parse() reads are checked, and the first bad one is named.
    for (int i = 0; i < qMin(parts.size(), 2); ++i) {
        if (!parseBitNumber(parts.at(i)))
            return QStringLiteral("\"%1\" is not a bit number 0..%2").arg(parts.at(i).trimmed()).arg(highestBit);
    }
    // With both items numbers, the only refusal left is lo above hi, as in "4:7".
    if (!parse(text))
        return QStringLiteral("the lower bit comes first");
    return QString();
}

quint64 RegBitRange::mask() const
{
    // The shift is done in 64 bits, so a 32-wide field (31:0) gives 0xFFFFFFFF instead of shifting
    // a 32-bit one by 32.
    return (quint64(1) << width()) - 1;
}

quint32 RegBitRange::extract(quint32 registerValue) const
{
    return static_cast<quint32>((quint64(registerValue) >> lowBit) & mask());
}

quint32 RegBitRange::insert(quint32 registerValue, quint32 fieldValue, RegWidth width) const
{
    // The field is ORed in without clearing its bits first, which replace() does beforehand. Field
    // bits beyond its width are dropped.
    return cutToRegWidth(quint64(registerValue) | ((quint64(fieldValue) & mask()) << lowBit), width);
}

quint32 RegBitRange::replace(quint32 registerValue, quint32 fieldValue, RegWidth width) const
{
    const quint32 cleared = static_cast<quint32>(quint64(registerValue) & ~(mask() << lowBit));
    return insert(cleared, fieldValue, width);
}

bool RegBitRange::changed(quint32 a, quint32 b) const
{
    // The XOR keeps the bits that differ, and only those inside the field are tested.
    return ((quint64(a ^ b) >> lowBit) & mask()) != 0;
}

QString RegBitRange::inputPattern() const
{
    QString pattern;
    // A 6-bit field gives "[0-3]{0,1}[0-9A-Fa-f]{0,1}": a top digit of 0..3, then one hex digit,
    // both optional.
    const int partialBits = width() % 4;
    if (partialBits != 0)
        pattern += QStringLiteral("[0-%1]{0,1}").arg((1 << partialBits) - 1);
    const int fullDigits = (width() - partialBits) / 4;
    if (fullDigits != 0)
        pattern += QStringLiteral("[0-9A-Fa-f]{0,%1}").arg(fullDigits);
    return pattern;
}

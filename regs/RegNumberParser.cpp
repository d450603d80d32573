// SPDX-License-Identifier: Apache-2.0
#include "regs/RegNumberParser.h"

#include <QCoreApplication>

namespace {
// Upper bound for the width, so the shift in digitsValue stays inside 64 bits and the largest
// accepted value is at most 0xffffffff.
constexpr int MaxBits = 32;

QString tr(const char *text)
{
    return QCoreApplication::translate("RegNumberParser", text);
}

// Letters of either case count as digits 10 to 35 ('g' gives 16), so a letter beyond the base is
// caught by the base check in digitsValue, not here; any other character gives -1.
int digitOf(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'z')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'Z')
        return u - 'A' + 10;
    return -1;
}

QString baseName(int base)
{
    return base == 16 ? tr("hex") : base == 2 ? tr("binary") : tr("decimal");
}

QString hexText(quint64 value)
{
    return QStringLiteral("0x") + QString::number(value, 16);
}

struct Form
{
    int base;
    QString digits;
};

// Prefixes are tried before suffixes: "0x1Fh" becomes base 16 with digits "1Fh", and the 'h' is
// then refused as a hex digit. With plain Hex the 'd' suffix is skipped, so "3d" falls through to
// base 16 as 0x3d.
Form formOf(const QString &text, RegNumberParser::Plain plain)
{
    const bool plainHex = plain == RegNumberParser::Plain::Hex;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        return {16, text.mid(2)};
    if (text.startsWith(QLatin1String("0b"), Qt::CaseInsensitive))
        return {2, text.mid(2)};
    if (text.startsWith(QLatin1Char('#')))
        return {10, text.mid(1)};
    if (text.endsWith(QLatin1Char('h'), Qt::CaseInsensitive))
        return {16, text.left(text.size() - 1)};
    if (!plainHex && text.endsWith(QLatin1Char('d'), Qt::CaseInsensitive))
        return {10, text.left(text.size() - 1)};
    return {plainHex ? 16 : 10, text};
}
} // namespace

RegNumberParser::Result RegNumberParser::parse(const QString &text, int bits, Plain plain)
{
    // A width out of range is clamped, e.g. 0 becomes 1 and 40 becomes 32.
    bits = qBound(1, bits, MaxBits);
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        if (plain == Plain::Hex)
            return {0u, QString()};
        return {std::nullopt, tr("no number")};
    }
    const Form form = formOf(trimmed, plain);
    return digitsValue(form.digits, form.base, bits, trimmed);
}

RegNumberParser::Result RegNumberParser::digitsValue(const QString &digits, int base, int bits, const QString &text)
{
    if (digits.isEmpty())
        return {std::nullopt, tr("\"%1\" has no digits").arg(text)};
    // For bits 8 the largest is 255; "0x100" reaches 256 at its third digit, sets tooLarge and is
    // refused with "(largest 0xff)".
    const quint64 largest = (quint64(1) << bits) - 1;
    quint64 value = 0;
    bool tooLarge = false;
    for (QChar c : digits) {
        const int digit = digitOf(c);
        if (digit < 0 || digit >= base)
            return {std::nullopt, tr("\"%1\" is not a %2 digit").arg(c).arg(baseName(base))};
        value = value * quint64(base) + quint64(digit);
        tooLarge = tooLarge || value > largest;
        if (tooLarge)
            value = largest + 1; // keeps the sum from wrapping; the value is refused anyway
    }
    if (tooLarge)
        return {std::nullopt, tr("%1 does not fit %2 bits (largest %3)").arg(text).arg(bits).arg(hexText(largest))};
    // The cast loses nothing, since a value that got this far is at most largest, which never
    // exceeds 0xffffffff.
    return {quint32(value), QString()};
}

QString RegNumberParser::rule(Plain plain)
{
    if (plain == Plain::Hex)
        return tr("Numbers: 1F or 0x1F or 1Fh hex, 0b11111 binary, #31 decimal. Plain digits are hex, so a trailing "
                  "d is a hex digit (3d is 0x3d); a leading 0b means binary.");
    return tr("Numbers: 31 or 31d or #31 decimal, 0x1F or 1Fh hex, 0b11111 binary.");
}

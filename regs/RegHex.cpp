// SPDX-License-Identifier: Apache-2.0
#include "regs/RegHex.h"

namespace {

QString withoutTrailingLowercaseH(const QString &text)
{
    // Only a lowercase "h" is dropped. In "12H" the "H" stays and the text then fails as hex.
    return text.endsWith(QLatin1Char('h')) ? text.left(text.size() - 1) : text;
}

int hexDigitValue(QChar c)
{
    // Only ASCII hex digits count; any other character rejects the whole text.
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

namespace RegHex {

quint32 parse(const QString &text)
{
    return tryParse(text).value_or(0);
}

std::optional<quint32> tryParse(const QString &text)
{
    QStringView digits = QStringView(text).trimmed();
    // One "0x" is taken off, so "0x0x1" fails, and "0x" alone is empty and fails.
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        digits = digits.mid(2);
    if (digits.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    for (QChar c : digits) {
        const int digit = hexDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        // The check after each digit keeps the value below 2^36, so quint64 never overflows.
        // Leading zeros are fine: "000000001" gives 1.
        value = value * 16 + quint64(digit);
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    return static_cast<quint32>(value);
}

quint32 parseAddress(const QString &text)
{
    return parse(withoutTrailingLowercaseH(text));
}

std::optional<quint32> tryParseAddress(const QString &text)
{
    return tryParse(withoutTrailingLowercaseH(text));
}

QString cleanDefault(const QString &text)
{
    QString compact;
    compact.reserve(text.size());
    for (QChar c : text) {
        if (!c.isSpace())
            compact.append(c);
    }
    compact = withoutTrailingLowercaseH(compact);
    // An empty default becomes "0", so defaultValue() parses a digit rather than failing.
    return compact.isEmpty() ? QStringLiteral("0") : compact;
}

QString padded(quint32 value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0'));
}

QString unpadded(quint32 value)
{
    return QString::number(value, 16);
}

QString addressText(quint32 address)
{
    // Only the low byte is shown: 0x1234 gives "0x34".
    return QStringLiteral("0x") + padded(address & 0xFF, 2);
}

QString lowerCase(const QString &text)
{
    const QString lower = text.toLower();
    const std::optional<quint32> value = tryParseAddress(text);
    // Example: "0XAB" lowers to "0xab", which reads the same, so it is lowered. "1FH" fails as an
    // address because its "H" is uppercase, so it stays as written.
    return value && tryParseAddress(lower) == value ? lower : text;
}

} // namespace RegHex

// SPDX-License-Identifier: Apache-2.0
#include "CliNumber.h"

namespace {
struct Form
{
    int base;
    int prefixLength;
};

// The prefix is detected on the trimmed text, so " 0x1F " is base 16 with digits "1F". Anything
// else, a sign included, is read as decimal and then fails the digit check.
Form formOf(const QString &text)
{
    if (text.startsWith("0x", Qt::CaseInsensitive))
        return {16, 2};
    if (text.startsWith("0b", Qt::CaseInsensitive))
        return {2, 2};
    return {10, 0};
}

QString baseName(int base)
{
    return base == 16 ? CliNumber::tr("hexadecimal") : base == 2 ? CliNumber::tr("binary") : CliNumber::tr("decimal");
}

// Below base 16, a digit runs from '0' up to '0'+base-1; for base 2 that is just '0' and '1'.
bool isDigitOf(QChar c, int base)
{
    if (base == 16)
        return (c >= '0' && c <= '9') || QString("abcdefABCDEF").contains(c);
    return c >= '0' && c < QChar('0' + base);
}
} // namespace

std::optional<uint32_t> CliNumber::parse(const QString &text, uint32_t maximum, QString *problem)
{
    const QString trimmed = text.trimmed();
    const Form form = formOf(trimmed);
    const QString digits = trimmed.mid(form.prefixLength);
    QString why = formProblem(digits, form.base);
    qulonglong value = 0;
    if (why.isEmpty()) {
        // Every character is a digit of the base, so only an overflow fails here.
        bool ok = false;
        // Example: "300" with maximum 255 passes the form check, converts to 300 and then fails
        // with "larger than 255"; an overflow of qulonglong gets the same message.
        value = digits.toULongLong(&ok, form.base);
        if (!ok || value > maximum)
            why = tr("larger than %1").arg(maximum);
    }
    if (!why.isEmpty()) {
        if (problem)
            *problem = why;
        return std::nullopt;
    }
    return uint32_t(value);
}

QString CliNumber::formProblem(const QString &digits, int base)
{
    if (digits.isEmpty())
        return tr("no digits");
    for (QChar c : digits) {
        if (!isDigitOf(c, base)) {
            return tr("\"%1\" is not a %2 digit (numbers are decimal, 0x hexadecimal or 0b binary)")
                .arg(c)
                .arg(baseName(base));
        }
    }
    // "0" passes because it has only one character, and "010" is refused. "0x010" is base 16, so
    // it skips this check.
    if (base == 10 && digits.size() > 1 && digits.startsWith('0'))
        return tr("a leading 0 does not make an octal number here; leave it out for decimal, "
                  "or write 0x for hexadecimal, 0b for binary");
    return QString();
}

QString CliNumber::hex(uint32_t value, int bits)
{
    // Pads to bits/4 hex digits, so hex(0x12345, 32) gives "0x00012345". A value wider than the
    // width is printed in full, not cut.
    return QString("0x%1").arg(value, bits / 4, 16, QChar('0'));
}

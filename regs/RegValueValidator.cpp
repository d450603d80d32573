// SPDX-License-Identifier: Apache-2.0
#include "regs/RegValueValidator.h"

namespace {
bool isNumberCharacter(QChar c)
{
    // Spaces, decimal digits, the hex letters (which include the b of 0b) and the marks x, h and #
    // are number characters.
    return c.isSpace() || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
           || QStringLiteral("abcdefABCDEFxXhH#").contains(c);
}
} // namespace

QValidator::State RegValueValidator::validate(QString &input, int &pos) const
{
    // Whatever the field's pattern accepts, or holds as Intermediate, stands as it is.
    const State byPattern = QRegularExpressionValidator::validate(input, pos);
    if (byPattern != Invalid)
        return byPattern;
    // Text the pattern refuses is let through whole when it is short enough and made only of
    // number characters; the real parse happens where the value is taken.
    if (input.size() > MaxLength)
        return Invalid;
    for (QChar c : qAsConst(input)) {
        if (!isNumberCharacter(c))
            return Invalid;
    }
    return Acceptable;
}

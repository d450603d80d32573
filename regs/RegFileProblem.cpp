// SPDX-License-Identifier: Apache-2.0
#include "regs/RegFileProblem.h"

QString RegFileProblem::toText(const QString &file) const
{
    // A line of 0 or less gives "file: text" rather than "file:0: text".
    if (line <= 0)
        return QStringLiteral("%1: %2").arg(file, text);
    return QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(text);
}

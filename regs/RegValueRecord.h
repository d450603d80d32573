// SPDX-License-Identifier: Apache-2.0
#ifndef REGVALUERECORD_H
#define REGVALUERECORD_H

#include "regs/RegWidth.h"

#include <QString>
#include <optional>

// What a page knows of one register's value: the value before the latest
// change and the current one. Kept on the register list as text.
class RegValueRecord
{
public:
    quint32 previous = 0;
    quint32 current = 0;

    // Previous then current, each lowercase hex padded to the width's digits.
    QString toText(RegWidth width) const;
    // Empty for the empty text (a register never shown, read, loaded or written).
    static std::optional<RegValueRecord> fromText(const QString &text, RegWidth width);
};

#endif // REGVALUERECORD_H

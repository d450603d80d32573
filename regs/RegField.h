// SPDX-License-Identifier: Apache-2.0
#ifndef REGFIELD_H
#define REGFIELD_H

#include "regs/RegBitRange.h"

#include <QString>
#include <optional>

// One field of a register, made from a "Seg" descriptor of the form
// name|bit range|default|(unused)|description.
class RegField
{
public:
    // Empty when the descriptor does not have exactly five "|"-items or its
    // bit range is unusable.
    static std::optional<RegField> parse(const QString &descriptor);

    QString name;
    QString bitRangeText;
    RegBitRange range;
    QString defaultText; // already cleaned, never empty
    QString description;

    quint32 defaultValue() const;
};

#endif // REGFIELD_H

// SPDX-License-Identifier: Apache-2.0
#include "regs/RegField.h"

#include "regs/RegHex.h"

#include <QStringList>

namespace {
constexpr int descriptorItems = 5;
}

std::optional<RegField> RegField::parse(const QString &descriptor)
{
    // split() keeps empty items, so "a|0|||" has five. A "|" inside the description makes six, and
    // the field is rejected.
    const QStringList items = descriptor.split(QLatin1Char('|'));
    if (items.size() != descriptorItems)
        return std::nullopt;
    const std::optional<RegBitRange> range = RegBitRange::parse(items.at(1));
    if (!range)
        return std::nullopt;
    RegField field;
    field.name = items.at(0);
    field.bitRangeText = items.at(1);
    field.range = *range;
    // Item 3 is never read.
    field.defaultText = RegHex::cleanDefault(items.at(2));
    field.description = items.at(4);
    return field;
}

quint32 RegField::defaultValue() const
{
    return RegHex::parse(defaultText);
}

// SPDX-License-Identifier: Apache-2.0
#include "regs/RegCurrentValues.h"

#include "regs/RegBank.h"

quint32 RegCurrentValues::of(const RegBank &bank, int row, const RegDetails &details)
{
    const std::optional<RegValueRecord> known = bank.record(row);
    // The default is used without makeCurrent(), so nothing is stored or emitted.
    return known ? known->current : details.defaultValue(bank.width());
}

RegValueMap RegCurrentValues::of(const RegBank &bank, const QVector<int> &rows)
{
    RegValueMap values;
    // Repeated rows collapse into one entry, and the map iterates in ascending row order whatever
    // the input order.
    for (int row : rows)
        values.insert(row, of(bank, row, bank.details(row)));
    return values;
}

RegValueMap RegCurrentValues::all(const RegBank &bank)
{
    RegValueMap values;
    for (int row = 0; row < bank.count(); ++row)
        values.insert(row, of(bank, row, bank.details(row)));
    return values;
}

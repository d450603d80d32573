// SPDX-License-Identifier: Apache-2.0
#ifndef REGCURRENTVALUES_H
#define REGCURRENTVALUES_H

#include <QMap>
#include <QVector>

class RegBank;
class RegDetails;

// Register values by row of the register list.
using RegValueMap = QMap<int, quint32>;

// What a bank holds for its registers: the current value of the record, or
// the default for a register never shown, read, loaded or written. Reading
// them changes nothing in the bank.
class RegCurrentValues
{
public:
    static quint32 of(const RegBank &bank, int row, const RegDetails &details);
    static RegValueMap of(const RegBank &bank, const QVector<int> &rows);
    static RegValueMap all(const RegBank &bank);
};

#endif // REGCURRENTVALUES_H

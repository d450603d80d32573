// SPDX-License-Identifier: Apache-2.0
#include "regs/RegDiff.h"

#include "regs/RegBank.h"
#include "regs/RegDumpReader.h"

#include <QSet>
#include <algorithm>

QVector<RegDiff::Difference> RegDiff::compare(const RegBank &bank, const RegValueMap &left, const RegValueMap &right)
{
    // Rows from both maps are merged, sorted and deduplicated, so each row appears once, in
    // ascending order.
    QVector<int> rows = left.keys().toVector() + right.keys().toVector();
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QVector<Difference> differences;
    for (int row : rows) {
        const std::optional<quint32> a = left.contains(row) ? std::optional<quint32>(left.value(row)) : std::nullopt;
        const std::optional<quint32> b = right.contains(row) ? std::optional<quint32>(right.value(row)) : std::nullopt;
        // Values are cut to the bank width first, so bits above 8 in an 8-bit bank never count.
        if (a && b && cutToRegWidth(*a, bank.width()) == cutToRegWidth(*b, bank.width()))
            continue;
        differences.append(difference(bank, row, a, b));
    }
    return differences;
}

RegDiff::Difference RegDiff::difference(const RegBank &bank, int row, std::optional<quint32> left,
                                        std::optional<quint32> right)
{
    const RegDetails details = bank.details(row);
    Difference difference{row, bank.entry(row).name, details.address(), left, right, {}};
    // A one-sided difference carries no field detail and no otherBits.
    if (!left || !right)
        return difference;
    quint64 covered = 0;
    for (const RegField &field : details.fields) {
        // covered gathers the bits of every field. With one field over bits 0 to 3, left 0x10 and
        // right 0x00 give otherBits 0x10.
        covered |= field.range.mask() << field.range.lo();
        if (field.range.changed(*left, *right))
            difference.fields.append(FieldDifference{field.name, field.bitRangeText, field.range.extract(*left),
                                                     field.range.extract(*right)});
    }
    difference.otherBits = cutToRegWidth((*left ^ *right) & ~covered, bank.width());
    return difference;
}

RegValueMap RegDiff::dumpValues(const RegBank &bank, QIODevice &in, QVector<RegFileProblem> *problems)
{
    RegValueMap values;
    const RegDumpReader reader(bank.names(), bank.width());
    for (const RegDumpReader::Assignment &assignment : reader.readAll(in, problems))
        values.insert(assignment.row, assignment.value);
    return values;
}

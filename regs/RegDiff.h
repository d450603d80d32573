// SPDX-License-Identifier: Apache-2.0
#ifndef REGDIFF_H
#define REGDIFF_H

#include "regs/RegCurrentValues.h"
#include "regs/RegFileProblem.h"

#include <QString>
#include <QVector>
#include <optional>

class QIODevice;

// Compares two sets of values of one definition file's registers (the chip,
// a dump file, the values a page holds), register by register and field by
// field.
class RegDiff
{
public:
    struct FieldDifference
    {
        QString name;
        QString bits; // the field's bit range as the file writes it
        quint32 left = 0;
        quint32 right = 0;
    };

    struct Difference
    {
        int row = -1;
        QString name;
        quint32 address = 0;
        std::optional<quint32> left; // empty: that side does not hold the register
        std::optional<quint32> right;
        QVector<FieldDifference> fields; // the fields whose values differ
        quint32 otherBits = 0;           // bits that differ and lie in no field

        bool isOneSided() const { return !left || !right; }
    };

    // Every register either side holds, in list order, whose values differ
    // or that only one side holds.
    static QVector<Difference> compare(const RegBank &bank, const RegValueMap &left, const RegValueMap &right);

    // The values a dump file gives the bank's registers (a register named on
    // two lines takes the later one), without touching the bank. With
    // `problems`, the lines skipped or bent are reported.
    static RegValueMap dumpValues(const RegBank &bank, QIODevice &in, QVector<RegFileProblem> *problems = nullptr);

private:
    static Difference difference(const RegBank &bank, int row, std::optional<quint32> left,
                                 std::optional<quint32> right);
};

#endif // REGDIFF_H

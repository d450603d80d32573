// SPDX-License-Identifier: Apache-2.0
#ifndef REGDIFFCOMMAND_H
#define REGDIFFCOMMAND_H

#include "CliExit.h"

#include "regs/RegCurrentValues.h"
#include "regs/RegDiff.h"

#include <QCoreApplication>
#include <QString>

class RegBank;
struct CliContext;

// "reg diff DEFINITION-FILE DUMP [DUMP2] [--strict]": the chip against a
// dump file, or two dump files, register by register and field by field.
// Exit 1 when they differ, as "reg check" does for problems.
class RegDiffCommand
{
    Q_DECLARE_TR_FUNCTIONS(RegDiffCommand)

public:
    static CliExit run(const CliContext &context);

private:
    struct Side
    {
        QString label;
        RegValueMap values;
    };

    static bool dumpSide(const CliContext &context, const QString &path, Side *side, QString *failure);
    static CliExit chipSide(const CliContext &context, RegBank &bank, const QVector<int> &rows, Side *side);
    static CliExit report(const CliContext &context, const RegBank &bank, const Side &left, const Side &right);
    static QString valueText(const std::optional<quint32> &value, int bits);
};

#endif // REGDIFFCOMMAND_H

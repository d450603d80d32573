// SPDX-License-Identifier: Apache-2.0
#ifndef REGFILECOMMAND_H
#define REGFILECOMMAND_H

#include "CliExit.h"

#include "regs/RegFileProblem.h"

#include <QCoreApplication>
#include <QString>
#include <QVector>

class RegBank;
struct CliContext;

// "reg dump DEFINITION-FILE [OUT]", "reg load DEFINITION-FILE DUMP-FILE
// [--dry-run]" and "reg check DEFINITION-FILE": the register engine's
// whole-bank read and write, with dump files in the register page's format,
// and what the definition file's reader drops or bends.
class RegFileCommand
{
    Q_DECLARE_TR_FUNCTIONS(RegFileCommand)

public:
    static CliExit run(const CliContext &context);

    // A bank that can be used: a readable file with registers and a
    // register type in its name. Otherwise the reason.
    static QString checkDefinition(const QString &path, const RegBank &bank);
    // Warnings on standard error, or with --strict the failure text.
    static QString warnOrRefuse(const CliContext &context, const QVector<RegFileProblem> &problems,
                                const QString &file);
    static bool readDump(const QString &path, RegBank &bank, QVector<int> *rows, QVector<RegFileProblem> *problems,
                         QString *failure);

private:
    static CliExit check(const CliContext &context, const RegBank &bank);
    static CliExit dump(const CliContext &context, RegBank &bank);
    static CliExit load(const CliContext &context, RegBank &bank);
    static CliExit openDevice(const CliContext &context, RegBank &bank);
};

#endif // REGFILECOMMAND_H

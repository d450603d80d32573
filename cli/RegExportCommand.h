// SPDX-License-Identifier: Apache-2.0
#ifndef REGEXPORTCOMMAND_H
#define REGEXPORTCOMMAND_H

#include "CliExit.h"

#include "regs/RegExport.h"

#include <QCoreApplication>
#include <QString>

class RegBank;
struct CliContext;

// "reg export DEFINITION-FILE [OUT] --format c|json|csv [--from-chip |
// --from-dump FILE] [--strict]": the register values as a C header, JSON
// or CSV, through the same export as the register page's.
class RegExportCommand
{
    Q_DECLARE_TR_FUNCTIONS(RegExportCommand)

public:
    static CliExit run(const CliContext &context);

private:
    static QString checkRequest(const CliContext &context, const RegBank &bank);
    // Fills the bank's values from the chip or a dump; the defaults stay
    // without either.
    static CliExit takeValues(const CliContext &context, RegBank &bank, RegExport::Origin *origin);
    static CliExit readChip(const CliContext &context, RegBank &bank, RegExport::Origin *origin);
    static CliExit writeOut(const CliContext &context, const RegBank &bank, const QByteArray &content);
};

#endif // REGEXPORTCOMMAND_H

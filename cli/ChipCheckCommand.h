// SPDX-License-Identifier: Apache-2.0
#ifndef CHIPCHECKCOMMAND_H
#define CHIPCHECKCOMMAND_H

#include "CliExit.h"

#include <QCoreApplication>
#include <QString>

struct CliContext;
struct CliResult;
struct JobRecord;

// "crc-check" and "mbist": the download page's chip checks through the
// download engine's check sequences.
class ChipCheckCommand
{
    Q_DECLARE_TR_FUNCTIONS(ChipCheckCommand)

public:
    static CliExit run(const CliContext &context);

private:
    static CliResult crcCheck(const CliContext &context);
    static CliResult mbist(const CliContext &context);
    // Reports the result and leaves the job's record.
    static CliExit finish(const CliContext &context, JobRecord record, const CliResult &result, const QString &step);
};

#endif // CHIPCHECKCOMMAND_H

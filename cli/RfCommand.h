// SPDX-License-Identifier: Apache-2.0
#ifndef RFCOMMAND_H
#define RFCOMMAND_H

#include "CliExit.h"

#include <QCoreApplication>
#include "records/JobRecord.h"
#include "rftest/KmodCalibration.h"

struct CliContext;

// "rf ber" and "rf kmod RATE": the RF test engine's procedures on the open
// link, with their results; "rf continuous" is RfContinuousCommand's.
class RfCommand
{
    Q_DECLARE_TR_FUNCTIONS(RfCommand)

public:
    static CliExit run(const CliContext &context);

private:
    // The procedures on the open link; each leaves `record` with its figures.
    static CliExit ber(const CliContext &context, JobRecord record);
    static CliExit kmod(const CliContext &context, JobRecord record, KmodCalibration::Rate rate);
};

#endif // RFCOMMAND_H

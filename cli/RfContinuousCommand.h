// SPDX-License-Identifier: Apache-2.0
#ifndef RFCONTINUOUSCOMMAND_H
#define RFCONTINUOUSCOMMAND_H

#include "CliExit.h"

#include "rftest/ContinuousTestConfig.h"

#include <QCoreApplication>
#include <QString>

struct CliContext;
struct CliResult;
class PacketTimeSeries;

// "rf continuous [send|recv] --duration SECONDS": the RF page's continuous
// test, through its receive loop and statistics, for a set time or until
// interrupted; the stop command is sent either way.
class RfContinuousCommand
{
    Q_DECLARE_TR_FUNCTIONS(RfContinuousCommand)

public:
    static CliExit run(const CliContext &context);

private:
    // The test's options from the command line, or false with `problem` set.
    static bool readConfig(const CliContext &context, ContinuousTestConfig *config, int *durationSeconds,
                           QString *problem);
    // Runs the receive loop until the duration is over or a signal came.
    static void receiveFor(const CliContext &context, const ContinuousTestConfig &config, int durationSeconds,
                           PacketTimeSeries *series);
    static CliResult result(const CliContext &context, const ContinuousTestConfig &config,
                            const PacketTimeSeries &series, bool stopped);
};

#endif // RFCONTINUOUSCOMMAND_H

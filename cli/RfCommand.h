// SPDX-License-Identifier: Apache-2.0
#ifndef RFCOMMAND_H
#define RFCOMMAND_H

#include "CliExit.h"

#include <QCoreApplication>

struct CliContext;

// "rf ber" and "rf kmod RATE": the RF test engine's procedures on the open
// link, with their results; "rf continuous" is RfContinuousCommand's.
class RfCommand
{
    Q_DECLARE_TR_FUNCTIONS(RfCommand)

public:
    static CliExit run(const CliContext &context);

private:
    static CliExit ber(const CliContext &context);
    static CliExit kmod(const CliContext &context);
};

#endif // RFCOMMAND_H

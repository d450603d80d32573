// SPDX-License-Identifier: Apache-2.0
#ifndef CLIRUNNER_H
#define CLIRUNNER_H

#include "CliExit.h"

struct CliContext;

// Runs the command of a request and reports its results; returns the exit
// code of the run (the first failure's when a command has several results).
class CliRunner
{
public:
    static CliExit run(const CliContext &context);
};

#endif // CLIRUNNER_H

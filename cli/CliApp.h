// SPDX-License-Identifier: Apache-2.0
#ifndef CLIAPP_H
#define CLIAPP_H

#include "CliExit.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <memory>

class CliOutput;
class CliRequest;
class CliSimulation;
struct CliLinkChoice;

// One run of tarnlink-cli: takes the command line apart, builds the
// simulated bench when asked, opens the connection on demand and runs the
// command. The bench outlives the run, so a test can look at the chips.
class CliApp
{
    Q_DECLARE_TR_FUNCTIONS(CliApp)

public:
    CliApp(FILE *out = stdout, FILE *err = stderr);
    ~CliApp();

    // `arguments` with the program name first; returns the exit code.
    int run(const QStringList &arguments);
    CliSimulation *simulation() const { return bench.get(); }

private:
    CliExit runCommand(const CliRequest &request, const CliLinkChoice &choice, CliOutput &output);
    static CliExit interruptedExit(const CliRequest &request, int signalNumber, CliExit exit, CliOutput &output);

    FILE *out;
    FILE *err;
    std::unique_ptr<CliSimulation> bench;
};

#endif // CLIAPP_H

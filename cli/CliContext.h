// SPDX-License-Identifier: Apache-2.0
#ifndef CLICONTEXT_H
#define CLICONTEXT_H

class CliConnection;
class CliOutput;
class CliRequest;
class CliSimulation;

// What a command runs with: its request, the run's connection and output,
// and the simulated bench under --sim (else nullptr).
struct CliContext
{
    const CliRequest &request;
    CliConnection &connection;
    CliOutput &output;
    CliSimulation *simulation;
};

#endif // CLICONTEXT_H

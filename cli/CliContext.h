// SPDX-License-Identifier: Apache-2.0
#ifndef CLICONTEXT_H
#define CLICONTEXT_H

class CliConnection;
class CliOutput;
class CliRecording;
class CliRequest;
class CliSimulation;

// What a command runs with: its request, the run's connection and output,
// the simulated bench under --sim (else nullptr) and the job records (else
// nullptr: nothing is recorded).
struct CliContext
{
    const CliRequest &request;
    CliConnection &connection;
    CliOutput &output;
    CliSimulation *simulation;
    CliRecording *recording = nullptr;
};

#endif // CLICONTEXT_H

// SPDX-License-Identifier: Apache-2.0
// The parts of CliInterrupt both systems share; the handlers are in
// CliInterruptPosix.cpp and CliInterruptWin.cpp.
#include "CliInterrupt.h"

#include <csignal>

std::atomic<int> CliInterrupt::caught{0};
CliInterrupt *CliInterrupt::installed = nullptr;

int CliInterrupt::caughtSignal()
{
    return caught;
}

CliInterrupt *CliInterrupt::current()
{
    return installed;
}

CliExit CliInterrupt::exitFor(int signalNumber)
{
    return signalNumber == SIGTERM ? CliExit::Terminated : CliExit::Interrupted;
}

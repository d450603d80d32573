// SPDX-License-Identifier: Apache-2.0
// Windows has no pseudo-terminal, and a serial port a program can open by
// name (COMn) needs a driver behind it, so no target is served there.
#include "SimSerialTarget.h"

bool SimSerialTarget::start()
{
    startProblem = "Windows has no pseudo-terminal to serve it on";
    return false;
}

void SimSerialTarget::stop()
{}

std::size_t SimSerialTarget::unreadBytesAtPort() const
{
    return 0;
}

// SPDX-License-Identifier: Apache-2.0
// Serves the simulated chip on a pseudo-terminal until SIGTERM or SIGINT and
// prints the terminal's path: the Windows programs under Wine reach it as a
// COM port mapped to that path (scripts/test-windows.sh).
#include "sim/SimBench.h"
#include "sim/SimSerialTarget.h"

#include <csignal>
#include <cstdio>

int main()
{
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // Blocked before the serving thread starts, so that only sigwait takes them.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    SimBench bench;
    SimSerialTarget target(bench.chip());
    if (!target.start()) {
        std::fprintf(stderr, "tarnlink_simserial: no pseudo-terminal to serve on\n");
        return 1;
    }
    std::printf("%s\n", target.portPath().c_str());
    std::fflush(stdout);
    int received = 0;
    sigwait(&stopSignals, &received);
    target.stop();
    return 0;
}

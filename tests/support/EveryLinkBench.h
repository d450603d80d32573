// SPDX-License-Identifier: Apache-2.0
#ifndef EVERYLINKBENCH_H
#define EVERYLINKBENCH_H

#include "sim/SimBench.h"
#include "sim/SimSerialTarget.h"

#include <QString>

#include <cstddef>

// A simulated bench that every link mode reaches: an SPI bridge and a USB
// adapter plugged, and a serial target, all on one chip. Counts what the
// host sends to any of them, for tests that check nothing went out.
class EveryLinkBench
{
public:
    EveryLinkBench();
    EveryLinkBench(const EveryLinkBench &) = delete;
    EveryLinkBench &operator=(const EveryLinkBench &) = delete;

    // Starts the serial target; false when the system has no pseudo-terminal.
    bool start();
    SimBench &bench();
    QString serialPortPath() const;

    // Reports and frames sent to the adapters and the serial target since
    // the bench was made or last cleared.
    std::size_t sentCount() const;
    void clearTraffic();

private:
    SimBench simBench;
    SimHidDevice *bridge;
    SimHidDevice *usbAdapter;
    SimSerialTarget serial;
};

#endif // EVERYLINKBENCH_H

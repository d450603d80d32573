// SPDX-License-Identifier: Apache-2.0
#include "EveryLinkBench.h"

// Members initialise in declaration order: simBench first, so the bridge and adapter plug into it
// before serial is built on its chip.
EveryLinkBench::EveryLinkBench()
    : bridge(simBench.plugBridge()), usbAdapter(simBench.plugUsbAdapter()), serial(simBench.chip())
{}

bool EveryLinkBench::start()
{
    return serial.start();
}

SimBench &EveryLinkBench::bench()
{
    return simBench;
}

QString EveryLinkBench::serialPortPath() const
{
    return QString::fromStdString(serial.portPath());
}

std::size_t EveryLinkBench::sentCount() const
{
    // Both HID devices' sent reports plus the serial target's received frames; zero means nothing
    // went out.
    return bridge->sentReports().size() + usbAdapter->sentReports().size() + serial.receivedFrames().size();
}

void EveryLinkBench::clearTraffic()
{
    bridge->clearTraffic();
    usbAdapter->clearTraffic();
    serial.clearReceivedFrames();
}

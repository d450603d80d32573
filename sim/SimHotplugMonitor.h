// SPDX-License-Identifier: Apache-2.0
#ifndef SIMHOTPLUGMONITOR_H
#define SIMHOTPLUGMONITOR_H

#include "HID/HidHotplugMonitor.h"
#include "SimHotplugRegistry.h"

#include <memory>

// Hot-plug notices of the simulated layer, delivered in the monitor's thread.
class SimHotplugMonitor : public HidHotplugMonitor
{
    Q_OBJECT
public:
    SimHotplugMonitor(std::shared_ptr<SimHotplugRegistry> registry, QObject *parent);
    ~SimHotplugMonitor() override;

private:
    const std::shared_ptr<SimHotplugRegistry> monitorRegistry;
};

#endif // SIMHOTPLUGMONITOR_H

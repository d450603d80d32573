// SPDX-License-Identifier: Apache-2.0
#include "SimHotplugMonitor.h"

SimHotplugMonitor::SimHotplugMonitor(std::shared_ptr<SimHotplugRegistry> registry, QObject *parent)
    : HidHotplugMonitor(parent), monitorRegistry(std::move(registry))
{
    // Registering here and leaving in the destructor keeps the registry from posting to a
    // destroyed monitor.
    monitorRegistry->add(this);
}

SimHotplugMonitor::~SimHotplugMonitor()
{
    monitorRegistry->remove(this);
}

// SPDX-License-Identifier: Apache-2.0
#include "SimHotplugMonitor.h"

SimHotplugMonitor::SimHotplugMonitor(std::shared_ptr<SimHotplugRegistry> registry, QObject *parent)
    : HidHotplugMonitor(parent), m_registry(std::move(registry))
{
    m_registry->add(this);
}

SimHotplugMonitor::~SimHotplugMonitor()
{
    m_registry->remove(this);
}

// SPDX-License-Identifier: Apache-2.0
#include "SimHotplugRegistry.h"

#include "SimHotplugMonitor.h"

#include <QMetaObject>

#include <algorithm>

void SimHotplugRegistry::add(SimHotplugMonitor *monitor)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_monitors.push_back(monitor);
}

void SimHotplugRegistry::remove(SimHotplugMonitor *monitor)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_monitors.erase(std::remove(m_monitors.begin(), m_monitors.end(), monitor), m_monitors.end());
}

// Posting under the lock: a monitor leaves the list before it is destroyed,
// and its destruction discards whatever was posted to it before.
void SimHotplugRegistry::notifyAll()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (SimHotplugMonitor *monitor : m_monitors) {
        QMetaObject::invokeMethod(
            monitor, [monitor] { emit monitor->devicesChanged(); }, Qt::QueuedConnection);
    }
}

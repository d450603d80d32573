// SPDX-License-Identifier: Apache-2.0
#include "SimHotplugRegistry.h"

#include "SimHotplugMonitor.h"

#include <QMetaObject>

#include <algorithm>

void SimHotplugRegistry::add(SimHotplugMonitor *monitor)
{
    std::lock_guard<std::mutex> lock(monitorsMutex);
    monitors.push_back(monitor);
}

void SimHotplugRegistry::remove(SimHotplugMonitor *monitor)
{
    std::lock_guard<std::mutex> lock(monitorsMutex);
    monitors.erase(std::remove(monitors.begin(), monitors.end(), monitor), monitors.end());
}

// Posting under the lock: a monitor leaves the list before it is destroyed,
// and its destruction discards whatever was posted to it before.
void SimHotplugRegistry::notifyAll()
{
    std::lock_guard<std::mutex> lock(monitorsMutex);
    for (SimHotplugMonitor *monitor : monitors) {
        QMetaObject::invokeMethod(
            monitor, [monitor] { emit monitor->devicesChanged(); }, Qt::QueuedConnection);
    }
}

// SPDX-License-Identifier: Apache-2.0
#ifndef SIMHOTPLUGREGISTRY_H
#define SIMHOTPLUGREGISTRY_H

#include <mutex>
#include <vector>

class SimHotplugMonitor;

// The hot-plug monitors of one simulated layer. Shared by the layer and its
// monitors so that either may be destroyed first.
class SimHotplugRegistry
{
public:
    void add(SimHotplugMonitor *monitor);
    void remove(SimHotplugMonitor *monitor);
    // Posts devicesChanged() into each monitor's own thread.
    void notifyAll();

private:
    std::mutex monitorsMutex;
    std::vector<SimHotplugMonitor *> monitors;
};

#endif // SIMHOTPLUGREGISTRY_H

// SPDX-License-Identifier: Apache-2.0
#include "SimHidOsLayer.h"

#include "SimHidHandle.h"
#include "SimHotplugMonitor.h"
#include "SimHotplugRegistry.h"

#include <algorithm>

// The registry is shared with each monitor it hands out, so monitors may outlive the layer.
SimHidOsLayer::SimHidOsLayer() : hotplugMonitors(std::make_shared<SimHotplugRegistry>())
{}

// Handles may outlive the layer (and the chip behind the models): they
// fail from now on instead of reaching a model.
SimHidOsLayer::~SimHidOsLayer()
{
    std::lock_guard<std::mutex> lock(devicesMutex);
    for (const auto &device : knownDevices)
        device->setPlugged(false);
}

std::vector<HidInterfaceInfo> SimHidOsLayer::enumerate()
{
    std::lock_guard<std::mutex> lock(devicesMutex);
    std::vector<HidInterfaceInfo> list;
    for (const auto &device : knownDevices) {
        // Unplugged devices stay in knownDevices so that a replug keeps their path and place; they
        // are only hidden from the list.
        if (!device->isPlugged())
            continue;
        HidInterfaceInfo info;
        info.path = device->path();
        info.vendorId = device->model().vendorId();
        info.productId = device->model().productId();
        list.push_back(info);
    }
    return list;
}

std::unique_ptr<HidOsDevice> SimHidOsLayer::open(const std::string &path)
{
    std::lock_guard<std::mutex> lock(devicesMutex);
    for (const auto &device : knownDevices) {
        // The first device with the path decides; paths stay unique because devices are never
        // removed and nextPath counts every one ever plugged.
        if (device->path() == path && device->isPlugged() && !device->faults().accessDenied)
            return std::make_unique<SimHidHandle>(device);
    }
    return nullptr;
}

bool SimHidOsLayer::isAccessDenied(const std::string &path)
{
    std::lock_guard<std::mutex> lock(devicesMutex);
    for (const auto &device : knownDevices) {
        // Answers for an unplugged device too; only a path never plugged gives false.
        if (device->path() == path)
            return device->faults().accessDenied;
    }
    return false;
}

HidHotplugMonitor *SimHidOsLayer::createHotplugMonitor(QObject *parent)
{
    // The monitor registers itself with the shared registry; the caller, or the parent, owns it.
    return new SimHotplugMonitor(hotplugMonitors, parent);
}

SimHidDevice *SimHidOsLayer::plug(std::shared_ptr<SimAdapterModel> model)
{
    SimHidDevice *added = nullptr;
    {
        std::lock_guard<std::mutex> lock(devicesMutex);
        // The path is chosen before the device is added, so the count excludes it: the first "A"
        // gets sim:/A/0 and the second sim:/A/1.
        const std::string path = nextPath(model->name());
        knownDevices.push_back(std::make_shared<SimHidDevice>(std::move(model), path));
        // The pointer stays valid for the layer's lifetime: entries are never erased, and growing
        // the vector moves only the shared_ptrs, not the devices.
        added = knownDevices.back().get();
    }
    hotplugMonitors->notifyAll();
    return added;
}

void SimHidOsLayer::unplug(SimHidDevice *device)
{
    setPlugged(device, false);
}

void SimHidOsLayer::replug(SimHidDevice *device)
{
    setPlugged(device, true);
}

std::vector<SimHidDevice *> SimHidOsLayer::devices() const
{
    std::lock_guard<std::mutex> lock(devicesMutex);
    std::vector<SimHidDevice *> list;
    for (const auto &device : knownDevices)
        list.push_back(device.get());
    return list;
}

std::shared_ptr<SimHidDevice> SimHidOsLayer::find(const SimHidDevice *device) const
{
    // A linear search by identity; a pointer that plug() never returned gives nullptr.
    auto it = std::find_if(knownDevices.begin(), knownDevices.end(),
                           [device](const auto &candidate) { return candidate.get() == device; });
    return it == knownDevices.end() ? nullptr : *it;
}

std::string SimHidOsLayer::nextPath(const std::string &modelName) const
{
    const auto sameName = std::count_if(knownDevices.begin(), knownDevices.end(),
                                        [&](const auto &device) { return device->model().name() == modelName; });
    return "sim:/" + modelName + "/" + std::to_string(sameName);
}

// Only a real change of state is announced.
void SimHidOsLayer::setPlugged(SimHidDevice *device, bool plugged)
{
    std::shared_ptr<SimHidDevice> known;
    {
        std::lock_guard<std::mutex> lock(devicesMutex);
        // Only the lookup is locked; the device's own state changes outside the lock, kept alive
        // by the shared_ptr taken here.
        known = find(device);
    }
    // A pointer unknown to this layer is ignored without a notice.
    if (known && known->setPlugged(plugged))
        hotplugMonitors->notifyAll();
}

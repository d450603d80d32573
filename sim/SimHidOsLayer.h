// SPDX-License-Identifier: Apache-2.0
#ifndef SIMHIDOSLAYER_H
#define SIMHIDOSLAYER_H

#include "HID/HidOsLayer.h"
#include "SimHidDevice.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class SimHotplugRegistry;

// HID OS layer that routes every call to simulated devices. Plugging and
// unplugging notify the hot-plug monitors it created (queued to their thread).
class SimHidOsLayer : public HidOsLayer
{
public:
    SimHidOsLayer();
    ~SimHidOsLayer() override;

    // Plugged devices in plug order.
    std::vector<HidInterfaceInfo> enumerate() override;
    // nullptr for an unknown path, an unplugged device or one whose access is
    // denied. Each handle gets its own input queue.
    std::unique_ptr<HidOsDevice> open(const std::string &path) override;
    HidHotplugMonitor *createHotplugMonitor(QObject *parent) override;
    // As the device's accessDenied fault says; false for an unknown path.
    bool isAccessDenied(const std::string &path) override;

    // Adds a device for the model; it appears at the end of the list, with
    // the path "sim:/<model name>/<n>", n counting that model name's plugs.
    SimHidDevice *plug(std::shared_ptr<SimAdapterModel> model);
    // Removes it from the list; open handles fail from then on.
    void unplug(SimHidDevice *device);
    // Puts an unplugged device back (same path, same model, same place in
    // the list); handles must be opened anew and start with empty queues.
    void replug(SimHidDevice *device);
    // Every device ever plugged, plugged or not, in plug order.
    std::vector<SimHidDevice *> devices() const;

private:
    std::shared_ptr<SimHidDevice> find(const SimHidDevice *device) const; // caller holds devicesMutex
    std::string nextPath(const std::string &modelName) const;             // caller holds devicesMutex
    void setPlugged(SimHidDevice *device, bool plugged);

    mutable std::mutex devicesMutex;
    std::vector<std::shared_ptr<SimHidDevice>> knownDevices;
    const std::shared_ptr<SimHotplugRegistry> hotplugMonitors;
};

#endif // SIMHIDOSLAYER_H

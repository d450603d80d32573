#ifndef SIMHIDOSLAYER_H
#define SIMHIDOSLAYER_H

#include "HID/HidOsLayer.h"
#include "SimHidDevice.h"

#include <memory>
#include <mutex>
#include <vector>

// HID OS layer that routes every call to simulated devices. Plugging and
// unplugging notify the hot-plug monitors it created (queued to their thread).
class SimHidOsLayer : public HidOsLayer
{
public:
    SimHidOsLayer();
    ~SimHidOsLayer() override;

    std::vector<HidInterfaceInfo> enumerate() override;
    std::unique_ptr<HidOsDevice> open(const std::string &path) override;
    HidHotplugMonitor *createHotplugMonitor(QObject *parent) override;

    // Adds a device for the model; it appears at the end of the list.
    SimHidDevice *plug(std::shared_ptr<SimAdapterModel> model);
    // Removes it from the list; open handles fail from then on.
    void unplug(SimHidDevice *device);
    // Puts an unplugged device back (same path, same model).
    void replug(SimHidDevice *device);
    std::vector<SimHidDevice *> devices() const;
};

#endif // SIMHIDOSLAYER_H

#include "HidOsLayer.h"

#include "HidapiOsLayer.h"

#include <atomic>

namespace {
std::atomic<HidOsLayer *> installedLayer{nullptr};
} // namespace

HidOsLayer::~HidOsLayer() = default;

HidOsDevice::~HidOsDevice() = default;

HidOsLayer &HidOsLayer::current()
{
    if (HidOsLayer *layer = installedLayer.load())
        return *layer;
    // Made on first use so that tests running on a simulated layer never
    // touch the system's HID devices.
    static HidapiOsLayer systemLayer;
    return systemLayer;
}

void HidOsLayer::install(HidOsLayer *layer)
{
    installedLayer.store(layer);
}

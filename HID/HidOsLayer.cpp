#include "HidOsLayer.h"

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
    return system();
}

void HidOsLayer::install(HidOsLayer *layer)
{
    installedLayer.store(layer);
}

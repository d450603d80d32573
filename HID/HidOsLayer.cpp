// SPDX-License-Identifier: Apache-2.0
#include "HidOsLayer.h"

#include <atomic>
#include <cerrno>

#ifdef __unix__
#include <unistd.h>
#endif

namespace {
std::atomic<HidOsLayer *> installedLayer{nullptr};
} // namespace

HidOsLayer::~HidOsLayer() = default;

HidOsDevice::~HidOsDevice() = default;

bool HidOsLayer::isAccessDenied(const std::string &path)
{
#ifdef __unix__
    return ::access(path.c_str(), R_OK | W_OK) != 0 && (errno == EACCES || errno == EPERM);
#else
    (void)path;
    return false;
#endif
}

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

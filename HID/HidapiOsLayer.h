// SPDX-License-Identifier: Apache-2.0
#ifndef HIDAPIOSLAYER_H
#define HIDAPIOSLAYER_H

#include "HidOsLayer.h"

#include <mutex>
#include <set>
#include <string>
#include <vector>

// The system's HID services through hidapi on Linux's raw HID nodes
// (/dev/hidrawN).
class HidapiOsLayer : public HidOsLayer
{
public:
    HidapiOsLayer();
    ~HidapiOsLayer() override;

    std::vector<HidInterfaceInfo> enumerate() override;
    std::unique_ptr<HidOsDevice> open(const std::string &path) override;
    HidHotplugMonitor *createHotplugMonitor(QObject *parent) override;

    // The raw report descriptor of a /dev/hidrawN node, read from sysfs
    // below `sysfsRoot` (the class folder of hidraw), or from the node
    // itself when sysfs does not have it. Empty when neither works.
    static std::vector<uint8_t> readReportDescriptor(const std::string &path,
                                                     const std::string &sysfsRoot = "/sys/class/hidraw");
    // What to tell the user when a node cannot be opened for lack of rights.
    static std::string permissionHint(const std::string &path);

private:
    void warnNoPermission(const std::string &path);

    std::mutex warnedLock;
    std::set<std::string> warnedPaths; // one warning per node and run
};

#endif // HIDAPIOSLAYER_H

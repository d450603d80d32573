// SPDX-License-Identifier: Apache-2.0
#ifndef HIDAPIOSLAYER_H
#define HIDAPIOSLAYER_H

#include "HidOsLayer.h"
#include "HidReportLayout.h"

#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct hid_device_;

// The system's HID services through hidapi: Linux's raw HID nodes
// (/dev/hidrawN) or Windows' HID class driver. The parts that differ live in
// HidapiOsLayerLinux.cpp and HidapiOsLayerWin.cpp.
class HidapiOsLayer : public HidOsLayer
{
public:
    HidapiOsLayer();
    ~HidapiOsLayer() override;

    std::vector<HidInterfaceInfo> enumerate() override;
    std::unique_ptr<HidOsDevice> open(const std::string &path) override;
    HidHotplugMonitor *createHotplugMonitor(QObject *parent) override;

    // The report layout of the interface at `path`, asked of the system
    // without reading or writing a report; nothing (and a warning saying
    // why) when it cannot be had.
    static std::optional<HidReportLayout> reportLayout(const std::string &path);
    // What to tell the user when an interface cannot be opened because the
    // user lacks the rights (Linux) or another program holds it (Windows).
    static std::string permissionHint(const std::string &path);

private:
    // hid_open_path, telling in *refused whether a failure was one the
    // permission hint explains.
    hid_device_ *openPath(const std::string &path, bool *refused);
    void warnNoPermission(const std::string &path);

    std::mutex warnedLock;
    std::set<std::string> warnedPaths; // one warning per node and run
};

#endif // HIDAPIOSLAYER_H

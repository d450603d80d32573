// SPDX-License-Identifier: Apache-2.0
#include "HidapiOsLayer.h"
#include "HidLog.h"

#include "HidapiOsDevice.h"
#include "HidHotplugMonitor.h"

#include <hidapi/hidapi.h>

#include <QString>
#include <QtGlobal>

namespace {

void initialiseHidapiOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (hid_init() != 0)
            qCWarning(lcHid, "HID: hidapi could not be initialised");
    });
}

} // namespace

HidOsLayer &HidOsLayer::system()
{
    // Made on first use so that tests running on a simulated layer never
    // touch the system's HID devices.
    static HidapiOsLayer systemLayer;
    return systemLayer;
}

HidapiOsLayer::HidapiOsLayer()
{
    initialiseHidapiOnce();
}

HidapiOsLayer::~HidapiOsLayer() = default;

std::vector<HidInterfaceInfo> HidapiOsLayer::enumerate()
{
    initialiseHidapiOnce();
    std::vector<HidInterfaceInfo> interfaces;
    hid_device_info *list = hid_enumerate(0, 0);
    for (hid_device_info *entry = list; entry; entry = entry->next) {
        if (!entry->path)
            continue;
        // hidapi lists a node once per top-level usage; one entry per node.
        const std::string path = entry->path;
        bool listed = false;
        for (const HidInterfaceInfo &known : interfaces)
            listed = listed || known.path == path;
        if (listed)
            continue;
        HidInterfaceInfo info;
        info.path = path;
        info.vendorId = entry->vendor_id;
        info.productId = entry->product_id;
        if (entry->serial_number)
            info.serialNumber = QString::fromWCharArray(entry->serial_number).toStdString();
        interfaces.push_back(info);
    }
    hid_free_enumeration(list);
    return interfaces;
}

std::unique_ptr<HidOsDevice> HidapiOsLayer::open(const std::string &path)
{
    initialiseHidapiOnce();
    bool refused = false;
    hid_device *device = openPath(path, &refused);
    if (!device) {
        if (refused)
            warnNoPermission(path);
        return nullptr;
    }
    const std::optional<HidReportLayout> layout = reportLayout(path);
    if (!layout) {
        // Without the layout the report lengths are unknown and no
        // transfer could be sized correctly.
        hid_close(device);
        return nullptr;
    }
    return std::make_unique<HidapiOsDevice>(device, path, *layout);
}

HidHotplugMonitor *HidapiOsLayer::createHotplugMonitor(QObject *parent)
{
    return HidHotplugMonitor::createSystemMonitor(parent);
}

void HidapiOsLayer::warnNoPermission(const std::string &path)
{
    std::lock_guard<std::mutex> guard(warnedLock);
    if (!warnedPaths.insert(path).second)
        return;
    qCWarning(lcHid, "%s", permissionHint(path).c_str());
}

// SPDX-License-Identifier: Apache-2.0
#include "HidapiOsLayer.h"
#include "HidLog.h"

#include "HidReportDescriptor.h"
#include "HidapiOsDevice.h"
#include "HidHotplugMonitor.h"

#include <hidapi/hidapi.h>

#include <QString>
#include <QtGlobal>

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

void initialiseHidapiOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (hid_init() != 0)
            qCWarning(lcHid, "HID: hidapi could not be initialised");
    });
}

std::string nodeName(const std::string &path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::vector<uint8_t> descriptorFromSysfs(const std::string &path, const std::string &sysfsRoot)
{
    std::ifstream file(sysfsRoot + "/" + nodeName(path) + "/device/report_descriptor", std::ios::binary);
    if (!file)
        return {};
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> descriptorFromNode(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::vector<uint8_t> bytes;
    int size = 0;
    hidraw_report_descriptor descriptor = {};
    if (ioctl(fd, HIDIOCGRDESCSIZE, &size) == 0 && size > 0 && size <= HID_MAX_DESCRIPTOR_SIZE) {
        descriptor.size = uint32_t(size);
        if (ioctl(fd, HIDIOCGRDESC, &descriptor) == 0)
            bytes.assign(descriptor.value, descriptor.value + size);
    }
    ::close(fd);
    return bytes;
}

bool lacksPermission(const std::string &path, int openErrno)
{
    if (openErrno == EACCES || openErrno == EPERM)
        return true;
    return ::access(path.c_str(), R_OK | W_OK) != 0 && (errno == EACCES || errno == EPERM);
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
    errno = 0;
    hid_device *device = hid_open_path(path.c_str());
    if (!device) {
        if (lacksPermission(path, errno))
            warnNoPermission(path);
        return nullptr;
    }
    const std::vector<uint8_t> bytes = readReportDescriptor(path);
    const HidReportDescriptor descriptor(bytes);
    if (bytes.empty() || !descriptor.isValid()) {
        // Without the descriptor the report lengths are unknown and no
        // transfer could be sized correctly.
        qCWarning(lcHid, "HID: cannot read a valid report descriptor of %s", path.c_str());
        hid_close(device);
        return nullptr;
    }
    return std::make_unique<HidapiOsDevice>(device, path, descriptor);
}

HidHotplugMonitor *HidapiOsLayer::createHotplugMonitor(QObject *parent)
{
    return HidHotplugMonitor::createSystemMonitor(parent);
}

std::vector<uint8_t> HidapiOsLayer::readReportDescriptor(const std::string &path, const std::string &sysfsRoot)
{
    std::vector<uint8_t> bytes = descriptorFromSysfs(path, sysfsRoot);
    if (bytes.empty())
        bytes = descriptorFromNode(path);
    return bytes;
}

std::string HidapiOsLayer::permissionHint(const std::string &path)
{
    return "No permission to open the adapter's HID node " + path
           + ". Install packaging/70-tarnlink.rules into /etc/udev/rules.d/, reload the rules"
             " (udevadm control --reload-rules, as root), then unplug and re-plug the adapter;"
             " the rules give the user logged in at the local seat access to it.";
}

void HidapiOsLayer::warnNoPermission(const std::string &path)
{
    std::lock_guard<std::mutex> guard(warnedLock);
    if (!warnedPaths.insert(path).second)
        return;
    qCWarning(lcHid, "%s", permissionHint(path).c_str());
}

// SPDX-License-Identifier: Apache-2.0
// The Linux parts of HidapiOsLayer: hidraw nodes, their report descriptors
// and the udev rule that grants access to them.
#include "HidapiOsLayer.h"
#include "HidLog.h"

#include "HidReportDescriptor.h"
#include "HidrawDescriptor.h"

#include <hidapi/hidapi.h>

#include <QtGlobal>

#include <cerrno>
#include <unistd.h>

namespace {

// True when the open failed for lack of rights: either the open's own errno says so or, when it
// gives some other error, a read-write access check on the node is refused as well.
bool lacksPermission(const std::string &path, int openErrno)
{
    if (openErrno == EACCES || openErrno == EPERM)
        return true;
    // access() sets errno itself, so the errno tested here is access's own; a node that does not
    // exist fails with ENOENT and gets no permission hint.
    return ::access(path.c_str(), R_OK | W_OK) != 0 && (errno == EACCES || errno == EPERM);
}

} // namespace

hid_device *HidapiOsLayer::openPath(const std::string &path, bool *refused)
{
    // Cleared first so that an errno left over from an earlier call is not taken for this open's
    // failure.
    errno = 0;
    hid_device *device = hid_open_path(path.c_str());
    *refused = !device && lacksPermission(path, errno);
    return device;
}

std::optional<HidReportLayout> HidapiOsLayer::reportLayout(const std::string &path)
{
    const std::vector<uint8_t> bytes = HidrawDescriptor::read(path);
    const HidReportDescriptor descriptor(bytes);
    // An empty result (neither sysfs nor the node gave bytes) and a descriptor that does not parse
    // both give nothing, with the same warning.
    if (bytes.empty() || !descriptor.isValid()) {
        qCWarning(lcHid, "HID: cannot read a valid report descriptor of %s", path.c_str());
        return std::nullopt;
    }
    return descriptor.layout();
}

std::string HidapiOsLayer::permissionHint(const std::string &path)
{
    return "No permission to open the adapter's HID node " + path
           + ". Install packaging/70-tarnlink.rules into /etc/udev/rules.d/, reload the rules"
             " (udevadm control --reload-rules, as root), then unplug and re-plug the adapter;"
             " the rules give the user logged in at the local seat access to it.";
}

// SPDX-License-Identifier: Apache-2.0
#include "HidrawDescriptor.h"

#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Last path component, e.g. "/dev/hidraw3" gives "hidraw3"; a path without a slash is returned
// whole.
std::string nodeName(const std::string &path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::vector<uint8_t> descriptorFromSysfs(const std::string &path, const std::string &sysfsRoot)
{
    // E.g. /sys/class/hidraw/hidraw3/device/report_descriptor; this needs no access to the node
    // itself, and a missing or unreadable file gives an empty vector.
    std::ifstream file(sysfsRoot + "/" + nodeName(path) + "/device/report_descriptor", std::ios::binary);
    if (!file)
        return {};
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> descriptorFromNode(const std::string &path)
{
    // Read-only and non-blocking: only ioctls are issued on the node, and no report is read from
    // it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::vector<uint8_t> bytes;
    int size = 0;
    hidraw_report_descriptor descriptor = {};
    // The size is checked against HID_MAX_DESCRIPTOR_SIZE, the capacity of descriptor.value,
    // before it is used to fill and copy that array.
    if (ioctl(fd, HIDIOCGRDESCSIZE, &size) == 0 && size > 0 && size <= HID_MAX_DESCRIPTOR_SIZE) {
        descriptor.size = uint32_t(size);
        if (ioctl(fd, HIDIOCGRDESC, &descriptor) == 0)
            bytes.assign(descriptor.value, descriptor.value + size);
    }
    ::close(fd);
    return bytes;
}

} // namespace

std::vector<uint8_t> HidrawDescriptor::read(const std::string &path, const std::string &sysfsRoot)
{
    // sysfs first, the node second; an empty vector from both is returned as is.
    std::vector<uint8_t> bytes = descriptorFromSysfs(path, sysfsRoot);
    if (bytes.empty())
        bytes = descriptorFromNode(path);
    return bytes;
}

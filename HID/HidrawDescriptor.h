// SPDX-License-Identifier: Apache-2.0
#ifndef HIDRAWDESCRIPTOR_H
#define HIDRAWDESCRIPTOR_H

#include <cstdint>
#include <string>
#include <vector>

// The raw report descriptor of a Linux /dev/hidrawN node. Built on Linux only.
class HidrawDescriptor
{
public:
    // Read from sysfs below `sysfsRoot` (the class folder of hidraw), or
    // from the node itself when sysfs does not have it. Empty when neither
    // works.
    static std::vector<uint8_t> read(const std::string &path, const std::string &sysfsRoot = "/sys/class/hidraw");
};

#endif // HIDRAWDESCRIPTOR_H

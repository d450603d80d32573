// SPDX-License-Identifier: Apache-2.0
#ifndef SIMREPORT_H
#define SIMREPORT_H

#include <cstdint>
#include <vector>

// One HID report as the host sees it: byte 0 is the report ID (0 for a
// device without numbered reports), then the data bytes.
using SimReport = std::vector<uint8_t>;

struct SimTrafficRecord
{
    enum Direction { HostToDevice, DeviceToHost };
    Direction direction;
    SimReport bytes;
};

#endif // SIMREPORT_H

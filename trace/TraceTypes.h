// SPDX-License-Identifier: Apache-2.0
#ifndef TRACETYPES_H
#define TRACETYPES_H

#include <cstdint>
#include <string>

// Which side sent the bytes: Out is host to adapter, In adapter to host.
enum class TraceDirection { Out, In };

// How a transfer ended. A time-out or failure is recorded as such, with
// whatever bytes were meant to go out (never as an empty success).
enum class TraceOutcome { Ok, TimedOut, Failed };

// What a recording holds: HID adapters (USB reports) or a serial port. One
// capture file has one link type, so a recording is of one medium.
enum class TraceMedium { Hid, Serial };

// The adapter a transfer went to or came from.
struct TraceAdapter
{
    std::string path; // hidraw node, simulated path or serial port name
    uint16_t vendorId = 0;
    uint16_t productId = 0;
};

#endif // TRACETYPES_H

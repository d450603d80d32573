// SPDX-License-Identifier: Apache-2.0
#ifndef UHIDFRONTEND_H
#define UHIDFRONTEND_H

#include "UhidDevice.h"
#include "sim/SimChip.h"

#include <memory>
#include <string>
#include <vector>

// The simulated bench as real kernel HID devices: SPI bridges and USB
// adapters sharing one chip, each plugged through /dev/uhid, driven by text
// commands (one per line):
//   list                          devices, their state and hidraw node
//   plug|unplug bridge|usb [N]    hot-plug one device (N from 0, default 0)
//   reg TYPE ADDR                 the chip's register (type 1-3, hex address)
//   quit
// Each command answers lines ending with "ok" or one "error: ..." line.
class UhidFrontEnd
{
public:
    UhidFrontEnd(int bridges, int usbAdapters);
    ~UhidFrontEnd();

    // Plugs every device; false with the reason on the first failure.
    bool plugAll(std::string *error);
    void unplugAll();
    std::string execute(const std::string &line);
    bool quitRequested() const;
    std::string listing() const;
    SimChip &chip();
    UhidDevice &bridge(int index);
    UhidDevice &usbAdapter(int index);

private:
    std::string plugCommand(bool plug, const std::vector<std::string> &words);
    std::string registerCommand(const std::vector<std::string> &words);
    std::vector<std::unique_ptr<UhidDevice>> *devicesOfKind(const std::string &kind);

    SimChip simChip;
    std::vector<std::unique_ptr<UhidDevice>> bridges;
    std::vector<std::unique_ptr<UhidDevice>> usbAdapters;
    bool quit = false;
};

#endif // UHIDFRONTEND_H

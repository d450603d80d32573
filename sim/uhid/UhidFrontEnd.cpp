// SPDX-License-Identifier: Apache-2.0
#include "UhidFrontEnd.h"

#include "sim/SimSpiBridge.h"
#include "sim/SimUsbAdapter.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <unistd.h>

namespace {

// Splits on any run of whitespace, so a blank line yields no words and execute answers it with an
// empty string.
std::vector<std::string> splitWords(const std::string &line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// Accepts only text that strtol consumes to the end and that lands in 0..max: "12a" fails, and in
// base 16 both "1f" and "0x1F" give 31. The empty check matters because strtol reads "" as 0 with
// nothing left over.
bool parseNumber(const std::string &text, int base, long max, long *value)
{
    if (text.empty())
        return false;
    char *end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, base);
    if (*end != '\0' || parsed < 0 || parsed > max)
        return false;
    *value = parsed;
    return true;
}

std::string hex(uint32_t value, int digits)
{
    char text[16];
    // The width argument pads with zeros to that many digits without cutting wider values:
    // hex(0x6, 2) gives "0x06".
    std::snprintf(text, sizeof(text), "0x%0*X", digits, value);
    return text;
}

} // namespace

UhidFrontEnd::UhidFrontEnd(int bridgeCount, int usbAdapterCount)
{
    // The process id keeps the devices of two front-ends apart.
    const std::string prefix = "tarnlink-" + std::to_string(::getpid()) + "-";
    // Every device, bridge or USB adapter, drives the same simChip; names come out as e.g.
    // "tarnlink-4242-usb-0", and none is plugged until plugAll or a plug command.
    for (int i = 0; i < bridgeCount; ++i) {
        bridges.push_back(std::make_unique<UhidDevice>(std::make_shared<SimSpiBridge>(simChip),
                                                       prefix + "bridge-" + std::to_string(i)));
    }
    for (int i = 0; i < usbAdapterCount; ++i) {
        usbAdapters.push_back(std::make_unique<UhidDevice>(std::make_shared<SimUsbAdapter>(simChip),
                                                           prefix + "usb-" + std::to_string(i)));
    }
}

UhidFrontEnd::~UhidFrontEnd()
{
    unplugAll();
}

bool UhidFrontEnd::plugAll(std::string *error)
{
    // Bridges go first; the first failure stops the loop and leaves the devices plugged before it
    // in place.
    for (auto *list : {&bridges, &usbAdapters}) {
        for (auto &device : *list) {
            if (!device->plug()) {
                *error = device->lastError();
                return false;
            }
        }
    }
    return true;
}

void UhidFrontEnd::unplugAll()
{
    for (auto *list : {&bridges, &usbAdapters}) {
        for (auto &device : *list)
            device->unplug();
    }
}

bool UhidFrontEnd::quitRequested() const
{
    return quit;
}

SimChip &UhidFrontEnd::chip()
{
    return simChip;
}

UhidDevice &UhidFrontEnd::bridge(int index)
{
    // at() throws std::out_of_range for a bad index; a negative one becomes a huge size_t and
    // throws too.
    return *bridges.at(static_cast<size_t>(index));
}

UhidDevice &UhidFrontEnd::usbAdapter(int index)
{
    return *usbAdapters.at(static_cast<size_t>(index));
}

std::string UhidFrontEnd::listing() const
{
    std::string text;
    for (const auto *list : {&bridges, &usbAdapters}) {
        const char *kind = list == &bridges ? "bridge" : "usb";
        for (size_t i = 0; i < list->size(); ++i) {
            const UhidDevice &device = *(*list)[i];
            // Gives lines such as "usb 0 plugged /dev/hidraw5"; a plugged device whose node is not
            // found shows nothing after "plugged".
            text += std::string(kind) + " " + std::to_string(i) + " "
                    + (device.isPlugged() ? "plugged " + device.hidrawPath() : "unplugged") + "\n";
        }
    }
    return text;
}

std::string UhidFrontEnd::execute(const std::string &line)
{
    const std::vector<std::string> words = splitWords(line);
    if (words.empty())
        return std::string();
    const std::string &verb = words[0];
    if (verb == "list")
        return listing() + "ok\n";
    if (verb == "plug" || verb == "unplug")
        return plugCommand(verb == "plug", words);
    if (verb == "reg")
        return registerCommand(words);
    if (verb == "quit") {
        quit = true;
        return "ok\n";
    }
    return "error: unknown command " + verb + "\n";
}

std::vector<std::unique_ptr<UhidDevice>> *UhidFrontEnd::devicesOfKind(const std::string &kind)
{
    if (kind == "bridge")
        return &bridges;
    if (kind == "usb")
        return &usbAdapters;
    return nullptr;
}

std::string UhidFrontEnd::plugCommand(bool plug, const std::vector<std::string> &words)
{
    // words[0] exists because execute returned early on an empty line; an unknown kind or more
    // than three words gives the usage text.
    auto *list = words.size() >= 2 ? devicesOfKind(words[1]) : nullptr;
    if (!list || words.size() > 3)
        return "error: usage: " + words[0] + " bridge|usb [N]\n";
    long index = 0;
    // Without a number the first device is meant, so "plug usb" plugs usb 0. The 1000 cap only
    // bounds parsing: the next check uses the real count, so "unplug bridge 2" with two bridges
    // answers "error: no bridge 2".
    if (words.size() == 3 && !parseNumber(words[2], 10, 1000, &index))
        return "error: bad device number " + words[2] + "\n";
    if (static_cast<size_t>(index) >= list->size())
        return "error: no " + words[1] + " " + std::to_string(index) + "\n";
    UhidDevice &device = *(*list)[index];
    if (!plug) {
        device.unplug();
        return "ok\n";
    }
    // plug() returns true at once for a device already plugged, so plugging it twice prints its
    // path again.
    if (!device.plug())
        return "error: " + device.lastError() + "\n";
    return device.hidrawPath() + "\nok\n";
}

std::string UhidFrontEnd::registerCommand(const std::vector<std::string> &words)
{
    long regType = 0;
    long addr = 0;
    // parseNumber lets type 0 through, so regType < 1 rejects it; the address is hex, with or
    // without 0x, in 0..FF.
    if (words.size() != 3 || !parseNumber(words[1], 10, 3, &regType) || regType < 1
        || !parseNumber(words[2], 16, 0xFF, &addr)) {
        return "error: usage: reg 1|2|3 ADDR (hex)\n";
    }
    const uint8_t address = static_cast<uint8_t>(addr);
    // Type 3 is a 32-bit register shown in eight digits; types 1 and 2 go to reg8 and show two, so
    // "reg 2 6" prints reg8(2, 0x06).
    if (regType == 3)
        return hex(simChip.reg32(address), 8) + "\nok\n";
    return hex(simChip.reg8(static_cast<int>(regType), address), 2) + "\nok\n";
}

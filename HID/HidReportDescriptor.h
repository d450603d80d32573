// SPDX-License-Identifier: Apache-2.0
#ifndef HIDREPORTDESCRIPTOR_H
#define HIDREPORTDESCRIPTOR_H

#include "HidOsLayer.h"
#include "HidReportLayout.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

// Report sizes taken from a HID report descriptor, the way the HID class
// driver of other systems reports them: per report kind, the longest report
// in bytes plus one byte for the report ID (counted even when the device
// numbers no reports); 0 when the device has no report of that kind.
class HidReportDescriptor
{
public:
    explicit HidReportDescriptor(const std::vector<uint8_t> &bytes);
    HidReportDescriptor(const uint8_t *bytes, size_t size);

    // False when the descriptor was cut short or malformed; the lengths
    // then cover the part read before the fault.
    bool isValid() const { return valid; }
    // True when the descriptor declares report IDs: reports then carry
    // their ID as first byte on the wire.
    bool numberedReports() const { return numbered; }
    HidReportLengths reportLengths() const;
    HidReportLayout layout() const { return {reportLengths(), numbered}; }

private:
    enum Kind { Input, Output, Feature, KindCount };

    struct GlobalState
    {
        uint32_t reportSize = 0;
        uint32_t reportCount = 0;
        uint8_t reportId = 0;
    };

    void parse(const uint8_t *bytes, size_t size);
    bool applyGlobalItem(uint8_t tag, uint32_t value);
    void applyMainItem(uint8_t tag);
    uint16_t lengthOf(Kind kind) const;

    bool valid = true;
    bool numbered = false;
    GlobalState global;
    std::vector<GlobalState> globalStack;
    // Bits per report ID, per report kind.
    std::map<uint8_t, uint32_t> bits[KindCount];
};

#endif // HIDREPORTDESCRIPTOR_H

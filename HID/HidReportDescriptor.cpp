// SPDX-License-Identifier: Apache-2.0
#include "HidReportDescriptor.h"

#include <algorithm>

namespace {

enum ItemType : uint8_t { MainItem = 0, GlobalItem = 1, LocalItem = 2 };

enum MainTag : uint8_t { InputTag = 0x8, OutputTag = 0x9, FeatureTag = 0xB };

enum GlobalTag : uint8_t {
    ReportSizeTag = 0x7,
    ReportIdTag = 0x8,
    ReportCountTag = 0x9,
    PushTag = 0xA,
    PopTag = 0xB,
};

constexpr uint8_t LongItemPrefix = 0xFE;
// Deep enough for any real descriptor; guards against hostile ones.
constexpr size_t MaxPushDepth = 32;

// Assembles up to four item data bytes, least significant first: bytes 0x34 0x12 give 0x1234.
uint32_t littleEndian(const uint8_t *data, size_t size)
{
    uint32_t value = 0;
    for (size_t i = 0; i < size; ++i)
        value |= uint32_t(data[i]) << (8 * i);
    return value;
}

} // namespace

HidReportDescriptor::HidReportDescriptor(const std::vector<uint8_t> &bytes)
{
    parse(bytes.data(), bytes.size());
}

HidReportDescriptor::HidReportDescriptor(const uint8_t *bytes, size_t size)
{
    parse(bytes, size);
}

void HidReportDescriptor::parse(const uint8_t *bytes, size_t size)
{
    size_t pos = 0;
    // Parsing stops at the first fault, leaving valid false and keeping the bit totals gathered so
    // far.
    while (pos < size && valid) {
        const uint8_t prefix = bytes[pos];
        if (prefix == LongItemPrefix) {
            // Long items carry no report layout; skip them whole.
            if (pos + 2 >= size) {
                valid = false;
                break;
            }
            // The data size byte counts only the data, so the item spans three bytes more than
            // that.
            pos += 3 + bytes[pos + 1];
            if (pos > size)
                valid = false;
            continue;
        }
        // The prefix's low two bits code the data size as 0, 1, 2 or 4 bytes. For 0x75 the size
        // bits give 1 byte, the type bits give 1 (global) and the tag is 7, a report size.
        const size_t dataSize = (prefix & 0x3) == 3 ? 4 : (prefix & 0x3);
        const uint8_t type = (prefix >> 2) & 0x3;
        const uint8_t tag = prefix >> 4;
        if (pos + 1 + dataSize > size) {
            valid = false;
            break;
        }
        const uint32_t value = littleEndian(bytes + pos + 1, dataSize);
        // Local items and the reserved type carry nothing used here and are only stepped over.
        if (type == MainItem)
            applyMainItem(tag);
        else if (type == GlobalItem)
            valid = applyGlobalItem(tag, value);
        pos += 1 + dataSize;
    }
}

bool HidReportDescriptor::applyGlobalItem(uint8_t tag, uint32_t value)
{
    switch (tag) {
    case ReportSizeTag: global.reportSize = value; return true;
    case ReportCountTag: global.reportCount = value; return true;
    // Only the low byte of the ID is kept. Once any ID is seen, the descriptor counts as numbered.
    case ReportIdTag:
        global.reportId = uint8_t(value);
        numbered = true;
        return true;
    case PushTag:
        // A push beyond 32 levels, or a pop from an empty stack, marks the descriptor invalid.
        if (globalStack.size() >= MaxPushDepth)
            return false;
        globalStack.push_back(global);
        return true;
    case PopTag:
        if (globalStack.empty())
            return false;
        global = globalStack.back();
        globalStack.pop_back();
        return true;
    default: return true;
    }
}

void HidReportDescriptor::applyMainItem(uint8_t tag)
{
    Kind kind;
    switch (tag) {
    case InputTag: kind = Input; break;
    case OutputTag: kind = Output; break;
    case FeatureTag: kind = Feature; break;
    default: return; // collections carry no data bits
    }
    // Each input, output or feature item adds size times count bits to the report of the current
    // ID. The sum saturates at UINT32_MAX instead of wrapping.
    const uint64_t itemBits = uint64_t(global.reportSize) * global.reportCount;
    uint32_t &total = bits[kind][global.reportId];
    total = uint32_t(std::min<uint64_t>(uint64_t(total) + itemBits, UINT32_MAX));
}

uint16_t HidReportDescriptor::lengthOf(Kind kind) const
{
    uint32_t longestBits = 0;
    bool any = false;
    // Reports with different IDs are not summed; only the longest counts.
    for (const auto &entry : bits[kind]) {
        longestBits = std::max(longestBits, entry.second);
        any = true;
    }
    if (!any)
        return 0;
    // The longest report is rounded up to whole bytes and one ID byte is added. Report size 8 with
    // count 64 gives 512 bits, which is 64 bytes, so the length is 65.
    const uint32_t bytes = (longestBits + 7) / 8 + 1;
    return uint16_t(std::min<uint32_t>(bytes, UINT16_MAX));
}

HidReportLengths HidReportDescriptor::reportLengths() const
{
    HidReportLengths lengths;
    lengths.input = lengthOf(Input);
    lengths.output = lengthOf(Output);
    lengths.feature = lengthOf(Feature);
    return lengths;
}

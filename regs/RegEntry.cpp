// SPDX-License-Identifier: Apache-2.0
#include "regs/RegEntry.h"

// Parsed from the stored text on every call; nothing is cached.
std::optional<RegValueRecord> RegEntry::record(RegWidth width) const
{
    return RegValueRecord::fromText(valueRecord, width);
}

void RegEntry::setRecord(const RegValueRecord &record, RegWidth width)
{
    valueRecord = record.toText(width);
}

// SPDX-License-Identifier: Apache-2.0
#include "regs/RegValueRecord.h"

#include "regs/RegHex.h"

// The text is the previous value's digits followed directly by the current value's digits, with no
// separator between them.
QString RegValueRecord::toText(RegWidth width) const
{
    // The digit count follows the width: 2 for 8 bits and 8 for 32 bits. An 8-bit record with
    // previous 0x03 and current 0x45 gives "0345".
    const int digits = regWidthHexDigits(width);
    return RegHex::padded(cutToRegWidth(previous, width), digits)
           + RegHex::padded(cutToRegWidth(current, width), digits);
}

std::optional<RegValueRecord> RegValueRecord::fromText(const QString &text, RegWidth width)
{
    // Empty text means the register has no record, so no record is made up for it.
    if (text.isEmpty())
        return std::nullopt;
    const int digits = regWidthHexDigits(width);
    RegValueRecord record;
    // The previous value comes from the first `digits` characters and the current value from the
    // last `digits`; each is then cut to the width.
    record.previous = cutToRegWidth(RegHex::parse(text.left(digits)), width);
    record.current = cutToRegWidth(RegHex::parse(text.right(digits)), width);
    return record;
}

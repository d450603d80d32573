// SPDX-License-Identifier: Apache-2.0
#include "regs/RegDetails.h"

#include "regs/RegHex.h"

quint32 RegDetails::address() const
{
    return RegHex::parseAddress(addr);
}

quint32 RegDetails::defaultValue(RegWidth width) const
{
    quint32 value = 0;
    // Starts from 0 and passes the value through each field in turn, so later fields act after
    // earlier ones.
    for (const RegField &field : fields)
        value = field.range.insert(value, field.defaultValue(), width);
    return value;
}

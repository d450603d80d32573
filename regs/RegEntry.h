// SPDX-License-Identifier: Apache-2.0
#ifndef REGENTRY_H
#define REGENTRY_H

#include "regs/RegValueRecord.h"

#include <QString>

// One register of the register list.
class RegEntry
{
public:
    QString name;        // the group's "Name"; empty when group or key is missing
    QString group;       // "Register%1" the entry was made from
    QString valueRecord; // RegValueRecord text, empty until the value is known

    std::optional<RegValueRecord> record(RegWidth width) const;
    void setRecord(const RegValueRecord &record, RegWidth width);
};

#endif // REGENTRY_H

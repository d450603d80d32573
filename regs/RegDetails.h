// SPDX-License-Identifier: Apache-2.0
#ifndef REGDETAILS_H
#define REGDETAILS_H

#include "regs/RegField.h"
#include "regs/RegWidth.h"

#include <QString>
#include <QVector>

// What a definition file says about one register.
class RegDetails
{
public:
    QString name;
    QString type;
    QString addr;
    QString dir;
    QVector<RegField> fields; // well-formed descriptors only, in "Seg" order

    // Parsed "Addr"; the device takes only its low 8 bits.
    quint32 address() const;
    // All field defaults inserted into 0, in field order.
    quint32 defaultValue(RegWidth width) const;
};

#endif // REGDETAILS_H

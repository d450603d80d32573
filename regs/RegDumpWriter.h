// SPDX-License-Identifier: Apache-2.0
#ifndef REGDUMPWRITER_H
#define REGDUMPWRITER_H

#include "regs/RegWidth.h"

#include <QString>

class QIODevice;

// Lines of a register dump file: "%1,%2\n", name and current value.
class RegDumpWriter
{
public:
    // The value is cut to the width and written as lowercase hex padded to
    // 8 (32-bit) or 2 (8-bit) digits, without "0x".
    static QString line(const QString &name, quint32 value, RegWidth width);
    // Writes encoded(line()); open the device in text mode so that the line
    // end is the platform's. False when the write failed.
    static bool writeLine(QIODevice &out, const QString &name, quint32 value, RegWidth width);
    // A line in the local 8-bit encoding, which readers of dumps expect (GBK
    // on a Chinese Windows); in UTF-8 when that encoding cannot hold it (a
    // Chinese name on a Western Windows), so that no name is lost.
    static QByteArray encoded(const QString &line);
};

#endif // REGDUMPWRITER_H

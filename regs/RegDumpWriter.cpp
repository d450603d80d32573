// SPDX-License-Identifier: Apache-2.0
#include "regs/RegDumpWriter.h"

#include "regs/RegHex.h"

#include <QIODevice>

QString RegDumpWriter::line(const QString &name, quint32 value, RegWidth width)
{
    return QStringLiteral("%1,%2\n").arg(name, RegHex::padded(cutToRegWidth(value, width), regWidthHexDigits(width)));
}

bool RegDumpWriter::writeLine(QIODevice &out, const QString &name, quint32 value, RegWidth width)
{
    const QByteArray bytes = line(name, value, width).toLocal8Bit();
    return out.write(bytes) == bytes.size();
}

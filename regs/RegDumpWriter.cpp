// SPDX-License-Identifier: Apache-2.0
#include "regs/RegDumpWriter.h"

#include "regs/RegHex.h"

#include <QIODevice>
#include <QTextCodec>

QString RegDumpWriter::line(const QString &name, quint32 value, RegWidth width)
{
    return QStringLiteral("%1,%2\n").arg(name, RegHex::padded(cutToRegWidth(value, width), regWidthHexDigits(width)));
}

bool RegDumpWriter::writeLine(QIODevice &out, const QString &name, quint32 value, RegWidth width)
{
    const QByteArray bytes = encoded(line(name, value, width));
    return out.write(bytes) == bytes.size();
}

QByteArray RegDumpWriter::encoded(const QString &line)
{
    // Checked by a round trip: Windows' own codec reports no unencodable
    // character, it writes "?" instead.
    const QTextCodec *local = QTextCodec::codecForLocale();
    const QByteArray bytes = local->fromUnicode(line);
    return local->toUnicode(bytes) == line ? bytes : line.toUtf8();
}

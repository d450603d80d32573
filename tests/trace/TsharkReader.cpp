// SPDX-License-Identifier: Apache-2.0
#include "TsharkReader.h"

#include <QProcess>

QString TsharkReader::program()
{
    // TSHARK_PROGRAM is a macro giving the tshark program as a string literal.
    return QStringLiteral(TSHARK_PROGRAM);
}

TsharkResult TsharkReader::fields(const QString &file, const QStringList &fieldNames)
{
    // Fields mode prints one line per packet; separator=| splits the fields and occurrence=f keeps
    // only the first value of a field that appears more than once in a packet.
    QStringList arguments{"-r", file, "-T", "fields", "-E", "separator=|", "-E", "occurrence=f"};
    // Each name gets its own -e, and the columns come out in the order of `fieldNames`.
    for (const QString &name : fieldNames)
        arguments << "-e" << name;
    QProcess tshark;
    tshark.start(program(), arguments);
    TsharkResult result;
    // tshark starts slowly (it loads every dissector); a loaded machine may
    // take far longer than usual.
    if (!tshark.waitForFinished(120000)) {
        // The process is killed and waited for so it does not outlive the call; `ran` stays false
        // and errorString describes the timeout.
        tshark.kill();
        tshark.waitForFinished();
        result.errors = tshark.errorString();
        return result;
    }
    // A crash leaves `ran` false; Qt's exit code has no meaning after a crash.
    result.ran = tshark.exitStatus() == QProcess::NormalExit;
    result.exitCode = tshark.exitCode();
    result.errors = QString::fromLocal8Bit(tshark.readAllStandardError());
    // Output is read only after the process has finished; the split leaves an empty piece after
    // the last newline, which is skipped below.
    const QList<QByteArray> lines = tshark.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines)
        if (!line.isEmpty())
            result.rows.append(QString::fromUtf8(line).split('|'));
    return result;
}

namespace {

QByteArray fromColonHex(const QString &text)
{
    // tshark prints bytes as colon-separated hex: "0b:01:02" becomes the three bytes 0x0b, 0x01,
    // 0x02.
    return QByteArray::fromHex(text.toLatin1().replace(':', ""));
}

int number(const QString &text)
{
    // Base 0 reads both "1" and "0x01" as 1; text that does not parse gives 0.
    return text.toInt(nullptr, 0);
}

bool readable(const TsharkResult &result, QString *problem)
{
    // Only a normal exit with code 0 counts; `problem` is written only on failure.
    if (result.ran && result.exitCode == 0)
        return true;
    *problem = QStringLiteral("tshark exit %1: %2").arg(result.exitCode).arg(result.errors);
    return false;
}

} // namespace

bool TsharkReader::usbPackets(const QString &file, QVector<UsbPacketRow> *packets, QString *problem)
{
    const TsharkResult result = fields(file, {"usb.urb_type", "usb.endpoint_address.direction", "usb.device_address",
                                              "usb.transfer_type", "usb.urb_status", "usb.capdata"});
    packets->clear();
    for (const QStringList &row : result.rows) {
        // A short row cannot be read field by field, so it is skipped rather than indexed out of
        // range.
        if (row.size() < 6)
            continue;
        UsbPacketRow packet;
        // The copy is needed because remove changes the string in place, and the field is shown
        // quoted as 'S'.
        const QString type = QString(row[0]).remove('\''); // shown as 'S' or 'C'
        packet.urbType = type.isEmpty() ? 0 : type.at(0).toLatin1();
        // The direction field is 1 for IN, anything else is OUT.
        packet.in = number(row[1]) == 1;
        packet.device = number(row[2]);
        packet.transferType = number(row[3]);
        packet.status = number(row[4]);
        packet.data = fromColonHex(row[5]);
        packets->append(packet);
    }
    // The rows are filled even when tshark failed, so a file cut short still gives the packets
    // read before the error.
    return readable(result, problem);
}

bool TsharkReader::serialPackets(const QString &file, QVector<SerialPacketRow> *packets, QString *problem)
{
    // The field order here decides the column order used below: event, footer, data.
    const TsharkResult result = fields(file, {"rtacser.eventtype", "rtacser.footer", "data.data"});
    packets->clear();
    for (const QStringList &row : result.rows) {
        if (row.size() < 3)
            continue;
        // Fields map in order to event, footer and data, as in SerialPacketRow.
        packets->append({number(row[0]), number(row[1]), fromColonHex(row[2])});
    }
    return readable(result, problem);
}

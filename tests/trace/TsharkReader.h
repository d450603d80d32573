// SPDX-License-Identifier: Apache-2.0
#ifndef TSHARKREADER_H
#define TSHARKREADER_H

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// Reads a capture file back with tshark, the way a user would look at it.
struct TsharkResult
{
    bool ran = false; // tshark started and finished
    int exitCode = -1;
    QString errors;            // tshark's stderr
    QVector<QStringList> rows; // one row of field texts per packet
};

struct UsbPacketRow
{
    char urbType = 0; // 'S' or 'C'
    bool in = false;
    int device = 0;
    int transferType = 0;
    int status = 0;
    QByteArray data;
};

struct SerialPacketRow
{
    int event = 0;  // 1 sent, 2 received
    int footer = 0; // 0 done, 1 timed out, 2 failed
    QByteArray data;
};

class TsharkReader
{
public:
    static QString program();
    static TsharkResult fields(const QString &file, const QStringList &fieldNames);
    // Fails the calling test (returns false) when tshark cannot read the file.
    static bool usbPackets(const QString &file, QVector<UsbPacketRow> *packets, QString *problem);
    static bool serialPackets(const QString &file, QVector<SerialPacketRow> *packets, QString *problem);
};

#endif // TSHARKREADER_H

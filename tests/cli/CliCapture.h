// SPDX-License-Identifier: Apache-2.0
#ifndef CLICAPTURE_H
#define CLICAPTURE_H

#include <QByteArray>
#include <QList>
#include <QString>

// A capture file tarnlink-cli wrote with --trace (pcap, usbmon records),
// read back without tools: what reached the adapters.
struct CliCapture
{
    bool read = false;     // the file is a pcap file that could be read whole
    int packets = 0;       // records of any kind
    QList<QByteArray> out; // data of the interrupt output reports, in order

    static CliCapture load(const QString &path);
};

#endif // CLICAPTURE_H

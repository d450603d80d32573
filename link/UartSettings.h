// SPDX-License-Identifier: Apache-2.0
#ifndef UARTSETTINGS_H
#define UARTSETTINGS_H

#include <QSerialPort>
#include <QString>

// Serial port and line settings a serial link opens with.
struct UartSettings
{
    QString portName;
    qint32 baudRate = 115200;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
    QSerialPort::FlowControl flowControl = QSerialPort::NoFlowControl;

    bool operator==(const UartSettings &other) const;
    bool operator!=(const UartSettings &other) const { return !(*this == other); }
};

#endif // UARTSETTINGS_H

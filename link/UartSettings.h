// SPDX-License-Identifier: Apache-2.0
#ifndef UARTSETTINGS_H
#define UARTSETTINGS_H

#include "QSerialPortPlus.h"
#include <QString>

// Serial port and line settings a serial link opens with.
struct UartSettings
{
    QString portName;
    qint32 baudRate = 115200;
    QSerialPortPlus::DataBits dataBits = QSerialPortPlus::Data8;
    QSerialPortPlus::Parity parity = QSerialPortPlus::NoParity;
    QSerialPortPlus::StopBits stopBits = QSerialPortPlus::OneStop;
    QSerialPortPlus::FlowControl flowControl = QSerialPortPlus::NoFlowControl;

    bool operator==(const UartSettings &other) const;
    bool operator!=(const UartSettings &other) const { return !(*this == other); }
};

#endif // UARTSETTINGS_H

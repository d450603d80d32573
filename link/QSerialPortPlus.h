// SPDX-License-Identifier: Apache-2.0
#ifndef QSERIALPORTPLUS_H
#define QSERIALPORTPLUS_H

#include "trace/TraceTypes.h"

#include <QByteArray>
#include <QStringList>
#include <QtGlobal>

// Qt's serial port module on Linux; on Windows, where that module is not
// available, a serial port of our own with the same calls and values.
#ifdef Q_OS_WIN
#include "WinSerialPort.h"
using SerialPortBase = WinSerialPort;
#else
#include <QSerialPort>
using SerialPortBase = QSerialPort;
#endif

// The serial port the UART link owns. A separate class so the link can grow
// port-level helpers without touching its users.
//
// The link moves its bytes through the helpers below so that the transfer
// trace sees every byte written and every byte taken from the port,
// including stale bytes that are thrown away.
class QSerialPortPlus : public SerialPortBase
{
    Q_OBJECT
public:
    explicit QSerialPortPlus(QObject *parent = nullptr);
    explicit QSerialPortPlus(const QString &name, QObject *parent = nullptr);
    ~QSerialPortPlus() override;

    // Names of the serial ports the system lists ("ttyUSB0", "COM3").
    static QStringList systemPortNames();
    // Device path of a port given by name ("ttyS0") or by path.
    static QString systemLocation(const QString &name);

    // write(); a write the port does not take completely is traced as failed.
    qint64 sendBytes(const char *data, qint64 length);
    // readAll(); fewer than `awaited` bytes are traced as a timed-out read.
    QByteArray takeAll(qint64 awaited = 0);
    // read() of at most `maxLength` bytes.
    qint64 takeInto(char *data, qint64 maxLength);
    // Drops everything received so far.
    void discardInput();

private:
    void trace(TraceDirection direction, const char *data, qint64 length, TraceOutcome outcome);
    const TraceAdapter &traceAdapter();

    TraceAdapter tracedPort;
};

#endif // QSERIALPORTPLUS_H

// SPDX-License-Identifier: Apache-2.0
#include "QSerialPortPlus.h"

#include "trace/TraceTap.h"

#ifndef Q_OS_WIN
#include <QSerialPortInfo>
#endif

QSerialPortPlus::QSerialPortPlus(QObject *parent) : SerialPortBase(parent)
{}

QSerialPortPlus::QSerialPortPlus(const QString &name, QObject *parent) : SerialPortBase(name, parent)
{}

QStringList QSerialPortPlus::systemPortNames()
{
#ifdef Q_OS_WIN
    // On Windows the list comes from the port class of our own, since Qt's serial module is not
    // used there.
    return WinSerialPort::availablePortNames();
#else
    QStringList names;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        names << info.portName();
    return names;
#endif
}

QString QSerialPortPlus::systemLocation(const QString &name)
{
#ifdef Q_OS_WIN
    // A name is put into the Windows device namespace unless it already is, so "COM3" becomes
    // "\\.\COM3" and "\\.\COM3" stays unchanged.
    const QLatin1String devicePrefix("\\\\.\\");
    return name.startsWith(devicePrefix) ? name : devicePrefix + name;
#else
    // A name starting with '/' is taken as a path already; any other name is resolved by Qt, so
    // "ttyS0" gives its /dev path.
    if (name.startsWith('/'))
        return name;
    return QSerialPortInfo(name).systemLocation();
#endif
}

QSerialPortPlus::~QSerialPortPlus() = default;

qint64 QSerialPortPlus::sendBytes(const char *data, qint64 length)
{
    // write() may take fewer bytes or return -1; in both cases the trace records the attempt as
    // failed.
    const qint64 accepted = write(data, length);
    if (TraceTap::enabled())
        trace(TraceDirection::Out, data, length, accepted == length ? TraceOutcome::Ok : TraceOutcome::Failed);
    return accepted;
}

QByteArray QSerialPortPlus::takeAll(qint64 awaited)
{
    const QByteArray bytes = readAll();
    // An empty read is traced only when bytes were awaited. For example, awaiting 4 and getting 1
    // is traced as timed out, while idle empty polls leave no entry.
    if (TraceTap::enabled() && (!bytes.isEmpty() || awaited > 0))
        trace(TraceDirection::In, bytes.constData(), bytes.size(),
              bytes.size() < awaited ? TraceOutcome::TimedOut : TraceOutcome::Ok);
    return bytes;
}

qint64 QSerialPortPlus::takeInto(char *data, qint64 maxLength)
{
    const qint64 taken = read(data, maxLength);
    // Errors (-1) and reads that found nothing are not traced.
    if (TraceTap::enabled() && taken > 0)
        trace(TraceDirection::In, data, taken, TraceOutcome::Ok);
    return taken;
}

void QSerialPortPlus::discardInput()
{
    // What already arrived is shown before it is thrown away.
    if (TraceTap::enabled() && bytesAvailable() > 0) {
        const QByteArray stale = peek(bytesAvailable());
        trace(TraceDirection::In, stale.constData(), stale.size(), TraceOutcome::Ok);
    }
    // The queued input is cleared first. takeAll() with nothing awaited then drops anything still
    // held and traces it only if bytes remained.
    clear(Input);
    takeAll();
}

void QSerialPortPlus::trace(TraceDirection direction, const char *data, qint64 length, TraceOutcome outcome)
{
    // A negative length, as from a failed write, is traced as zero bytes.
    TraceTap::serial(traceAdapter(), direction, reinterpret_cast<const uint8_t *>(data),
                     length > 0 ? size_t(length) : 0, outcome);
}

const TraceAdapter &QSerialPortPlus::traceAdapter()
{
    // Looked up once per port name: the system's port list is slow to read.
    const std::string name = portName().toStdString();
    // The cache is keyed by name, so renaming the port makes the next trace look the identifiers
    // up again.
    if (tracedPort.path != name) {
        tracedPort.path = name;
#ifndef Q_OS_WIN
        // Windows' port list gives no USB identifiers without SetupAPI; the trace names the port only.
        const QSerialPortInfo info(portName());
        // Zero stands for an identifier the system does not report.
        tracedPort.vendorId = info.hasVendorIdentifier() ? info.vendorIdentifier() : 0;
        tracedPort.productId = info.hasProductIdentifier() ? info.productIdentifier() : 0;
#endif
    }
    return tracedPort;
}

// SPDX-License-Identifier: Apache-2.0
#include "TraceRecorder.h"

#include "TraceLog.h"
#include "TraceTap.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <pcap/dlt.h>

TraceRecorder::TraceRecorder(QObject *parent) : QObject(parent)
{}

TraceRecorder::~TraceRecorder()
{
    stop();
}

// The tap is claimed before the file is opened, so a second recorder is turned away without
// touching the disk. If the open then fails, the tap is released again. A record that reaches the
// recorder between attach and open finds the file closed, and accepts() drops it.
bool TraceRecorder::start(const QString &filePath, TraceMedium medium, QString *errorOut)
{
    QString reason;
    bool opened = false;
    bool tapTaken = false;
    if (isRecording()) {
        reason = QCoreApplication::translate("TraceRecorder", "A trace is already being recorded into %1.")
                     .arg(this->filePath());
    } else if (!TraceTap::attach(this)) {
        reason = QCoreApplication::translate("TraceRecorder", "Another trace is already being recorded.");
    } else {
        tapTaken = true;
        std::lock_guard<std::mutex> guard(mutex);
        // A capture file has a single link type, so a recording of one medium cannot hold the
        // other. This is why accepts() turns the other medium away.
        const int linkType = medium == TraceMedium::Hid ? DLT_USB_LINUX_MMAPPED : DLT_RTAC_SERIAL;
        opened = file.open(filePath, linkType, &reason);
        if (opened) {
            path = filePath;
            currentMedium = medium;
            // A fresh encoder starts the device numbers and URB ids at 1 again in each new file.
            usbmon = UsbmonTraceEncoder();
            adapterNoted = false;
            packets = 0;
            skipped = 0;
            error.clear();
            steadyAtStart = std::chrono::steady_clock::now();
            wallAtStartUs = std::chrono::duration_cast<std::chrono::microseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
        }
    }
    // reason was set by whichever branch failed: a recording already running, the tap held by
    // another recorder, or file.open().
    if (!opened) {
        if (tapTaken)
            TraceTap::detach(this);
        qCWarning(lcTrace, "trace not started: %s", qPrintable(reason));
        if (errorOut)
            *errorOut = reason;
        return false;
    }
    qCInfo(lcTrace, "trace started: %s", qPrintable(filePath));
    emit recordingChanged(true);
    return true;
}

void TraceRecorder::stop()
{
    // Detach first: it waits for a record under way, and none follows.
    TraceTap::detach(this);
    bool wasRecording = false;
    {
        std::lock_guard<std::mutex> guard(mutex);
        wasRecording = file.isOpen();
        QString reason;
        // Closing commits the capture to the path. On failure the reason is kept for lastError(),
        // and the older file stays as it was.
        if (wasRecording && !file.close(&reason)) {
            error = reason;
            qCWarning(lcTrace, "trace not kept: %s", qPrintable(reason));
        }
    }
    // The signal is emitted after the lock is released, so connected slots can call the locking
    // getters. After a write failure the file is already closed, so stop() emits nothing a second
    // time.
    if (wasRecording) {
        qCInfo(lcTrace, "trace stopped: %s, %llu packets", qPrintable(path), packets);
        emit recordingChanged(false);
    }
}

bool TraceRecorder::isRecording() const
{
    std::lock_guard<std::mutex> guard(mutex);
    return file.isOpen();
}

QString TraceRecorder::filePath() const
{
    std::lock_guard<std::mutex> guard(mutex);
    return path;
}

TraceMedium TraceRecorder::medium() const
{
    std::lock_guard<std::mutex> guard(mutex);
    return currentMedium;
}

quint64 TraceRecorder::packetCount() const
{
    std::lock_guard<std::mutex> guard(mutex);
    return packets;
}

quint64 TraceRecorder::skippedCount() const
{
    std::lock_guard<std::mutex> guard(mutex);
    return skipped;
}

QString TraceRecorder::lastError() const
{
    std::lock_guard<std::mutex> guard(mutex);
    return error;
}

int64_t TraceRecorder::nowUs() const
{
    // Monotonic offsets on a wall-clock anchor: packet times never go
    // backwards when the system clock is set.
    const auto elapsed = std::chrono::steady_clock::now() - steadyAtStart;
    // steadyAtStart and wallAtStartUs are set together in start(). Thus 2.5 s after a start at
    // wall time W the result is W + 2500000, even if the clock is changed.
    return wallAtStartUs + std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
}

// Caller holds the mutex.
bool TraceRecorder::accepts(TraceMedium medium)
{
    // A closed file drops every record. This covers both no recording and a recording abandoned
    // after a write failure.
    if (!file.isOpen())
        return false;
    if (medium == currentMedium)
        return true;
    // Every turned-away transfer is counted, but only the first one in each recording is logged,
    // since start() sets skipped back to zero.
    if (skipped++ == 0)
        qCWarning(lcTrace, "trace %s holds one kind of link; transfers of the other kind are not recorded",
                  qPrintable(path));
    return false;
}

// Caller holds the mutex.
void TraceRecorder::writePacket(int64_t usSinceEpoch, const QByteArray &packet)
{
    // After a failed write the file is closed, so the remaining packets of the same HID transfer
    // are dropped here.
    if (!file.isOpen())
        return;
    QString reason;
    if (file.write(usSinceEpoch, packet, &reason)) {
        ++packets;
        return;
    }
    // The reason is stored before abandon(), so that finishAfterFailure() and lastError() can
    // report it.
    error = reason;
    file.abandon();
    qCWarning(lcTrace, "trace stopped, the file cannot be written: %s", qPrintable(reason));
    // Reporting waits for the event loop: this call may come from inside a
    // transfer, with the tap locked.
    QMetaObject::invokeMethod(
        this, [this] { finishAfterFailure(); }, Qt::QueuedConnection);
}

// Runs later from the event loop. The detach happens here because writePacket ran with the tap
// mutex held, and detaching from inside that call would wait on the mutex its own thread holds.
void TraceRecorder::finishAfterFailure()
{
    QString reason;
    {
        std::lock_guard<std::mutex> guard(mutex);
        if (file.isOpen())
            return; // a new recording has started meanwhile
        reason = error;
    }
    TraceTap::detach(this);
    emit recordingChanged(false);
    emit failed(QCoreApplication::translate("TraceRecorder", "Trace stopped: %1").arg(reason));
}

void TraceRecorder::recordHidInterrupt(const TraceAdapter &adapter, TraceDirection direction, const uint8_t *report,
                                       size_t length, TraceOutcome outcome)
{
    std::lock_guard<std::mutex> guard(mutex);
    if (!accepts(TraceMedium::Hid))
        return;
    // The encoder may return a submission and a completion for one transfer; both carry the same
    // time stamp.
    for (const auto &packet : usbmon.interruptTransfer(adapter, direction, report, length, outcome, nowUs()))
        writePacket(packet.usSinceEpoch, packet.bytes);
}

void TraceRecorder::recordHidFeature(const TraceAdapter &adapter, TraceDirection direction, const uint8_t *report,
                                     size_t length, TraceOutcome outcome)
{
    std::lock_guard<std::mutex> guard(mutex);
    if (!accepts(TraceMedium::Hid))
        return;
    for (const auto &packet : usbmon.featureTransfer(adapter, direction, report, length, outcome, nowUs()))
        writePacket(packet.usSinceEpoch, packet.bytes);
}

void TraceRecorder::recordSerial(const TraceAdapter &adapter, TraceDirection direction, const uint8_t *data,
                                 size_t length, TraceOutcome outcome)
{
    std::lock_guard<std::mutex> guard(mutex);
    if (!accepts(TraceMedium::Serial))
        return;
    // The serial port is logged once per recording, because start() clears adapterNoted.
    if (!adapterNoted) {
        adapterNoted = true;
        qCInfo(lcTrace, "trace: serial port %s (%04x:%04x)", adapter.path.c_str(), adapter.vendorId, adapter.productId);
    }
    // One time stamp serves both the pcap record header and the packet's own header, so the two
    // agree.
    const int64_t now = nowUs();
    writePacket(now, SerialTraceEncoder::packet(direction, data, length, outcome, now));
}

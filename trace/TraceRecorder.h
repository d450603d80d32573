// SPDX-License-Identifier: Apache-2.0
#ifndef TRACERECORDER_H
#define TRACERECORDER_H

#include "SerialTraceEncoder.h"
#include "TracePcapFile.h"
#include "TraceTypes.h"
#include "UsbmonTraceEncoder.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>

// Records what crosses the link into a capture file: HID reports as usbmon
// packets, serial bytes as RTAC serial-line packets (see the encoders). No
// widgets: a window or a command-line program starts and stops it the same
// way. Records come in through TraceTap from any thread.
//
// A write that fails (disk full, file gone) stops the recording at once:
// the packets written so far stay readable, failed() reports why, and the
// link goes on working.
class TraceRecorder : public QObject
{
    Q_OBJECT
public:
    explicit TraceRecorder(QObject *parent = nullptr);
    ~TraceRecorder() override;

    // Starts recording `medium` into `path` (created or replaced). False,
    // with *error, when the file cannot be written or another recording runs.
    bool start(const QString &path, TraceMedium medium, QString *error = nullptr);
    // Stops and closes the file; safe to call twice.
    void stop();

    bool isRecording() const;
    QString filePath() const;
    TraceMedium medium() const;
    // Packets written to the file by this recording.
    quint64 packetCount() const;
    // Transfers of the other medium that a recording of one file cannot hold.
    quint64 skippedCount() const;
    QString lastError() const;

    // Called through TraceTap.
    void recordHidInterrupt(const TraceAdapter &adapter, TraceDirection direction, const uint8_t *report, size_t length,
                            TraceOutcome outcome);
    void recordHidFeature(const TraceAdapter &adapter, TraceDirection direction, const uint8_t *report, size_t length,
                          TraceOutcome outcome);
    void recordSerial(const TraceAdapter &adapter, TraceDirection direction, const uint8_t *data, size_t length,
                      TraceOutcome outcome);

signals:
    void recordingChanged(bool recording);
    // The recording stopped on its own because the file could not be written.
    void failed(const QString &message);

private:
    int64_t nowUs() const;
    bool accepts(TraceMedium medium);
    void writePacket(int64_t usSinceEpoch, const QByteArray &packet);
    void finishAfterFailure();

    mutable std::mutex mutex;
    TracePcapFile file;
    UsbmonTraceEncoder usbmon;
    QString path;
    TraceMedium currentMedium = TraceMedium::Hid;
    bool adapterNoted = false;
    quint64 packets = 0;
    quint64 skipped = 0;
    QString error;
    int64_t wallAtStartUs = 0;
    std::chrono::steady_clock::time_point steadyAtStart;
};

#endif // TRACERECORDER_H

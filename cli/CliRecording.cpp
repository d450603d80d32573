// SPDX-License-Identifier: Apache-2.0
#include "CliRecording.h"

#include "CliOutput.h"
#include "CliRequest.h"

#include "download/ImageDigest.h"
#include "link/AdapterScan.h"
#include "link/QHID_Basic_Class.h"
#include "records/JobRecorder.h"

#include <QFileInfo>

namespace {
// The records of a run are small; this long covers a slow disk.
constexpr int FinishWaitMs = 30000;
// A server that does not answer must not hold the run's end: its records
// stay in the local file and the next run sends them.
constexpr int SendWaitMs = 30000;

QString linkName(LinkMode link)
{
    switch (link) {
    case LinkMode::UsbAdapter: return "usb";
    case LinkMode::SpiBridge: return "spi";
    case LinkMode::SerialPort: return "uart";
    }
    return QString();
}
} // namespace

CliRecording::CliRecording(const CliRequest &request, CliOutput &output)
    : recordTarget(destination(request)), output(output)
{}

CliRecording::~CliRecording() = default;

RecordDestination CliRecording::destination(const CliRequest &request)
{
    if (request.isSet("records"))
        return RecordDestination::fromText(request.value("records"));
    return RecordDestination::fromText(qEnvironmentVariable("TARNLINK_RECORDS"));
}

JobRecord CliRecording::begin(const QString &kind, LinkMode link)
{
    JobRecord record = JobRecord::begin(kind);
    record.linkKind = linkName(link);
    return record;
}

void CliRecording::setAdapter(JobRecord &record, LinkMode link, const QString &path, bool chipChecked)
{
    AdapterEntry entry;
    const bool found = path.isEmpty() ? !AdapterScan::ofKind(link).isEmpty() : AdapterScan::resolve(link, path, &entry);
    if (path.isEmpty() && found)
        entry = AdapterScan::ofKind(link).first();
    record.linkPath = found ? entry.path : path;
    if (found)
        record.adapterSerial = entry.serialNumber;
    if (chipChecked)
        record.chipId = QString("0x%1").arg(QHID_Basic_Class::ChipId, 4, 16, QChar('0'));
}

void CliRecording::setImage(JobRecord &record, const QString &path, const QByteArray &bytes)
{
    const ImageDigest digest = ImageDigest::of(bytes);
    record.setImage(QFileInfo(path).fileName(), bytes.size(), digest.sha256, digest.crc32);
}

void CliRecording::submit(const JobRecord &record)
{
    if (!recorder) {
        recorder = std::make_unique<JobRecorder>(recordTarget);
        QObject::connect(
            recorder.get(), &JobRecorder::recordFailed, recorder.get(),
            [this](const QString &id, const QString &reason) {
                const std::lock_guard<std::mutex> guard(failuresLock);
                failures << tr("job record %1 not written: %2").arg(id, reason);
            },
            Qt::DirectConnection);
        QObject::connect(
            recorder.get(), &JobRecorder::sendFailed, recorder.get(),
            [this](const QString &reason) {
                const std::lock_guard<std::mutex> guard(failuresLock);
                lastSendFailure = reason;
            },
            Qt::DirectConnection);
    }
    recorder->submit(record);
}

void CliRecording::finish()
{
    if (!recorder)
        return;
    if (!recorder->waitUntilIdle(FinishWaitMs))
        output.warning(
            tr("job records for %1 still not written after %2 s").arg(recordTarget.localPath).arg(FinishWaitMs / 1000));
    QStringList shown;
    {
        const std::lock_guard<std::mutex> guard(failuresLock);
        shown.swap(failures);
    }
    for (const QString &failure : shown)
        output.warning(failure);
    if (recordTarget.hasServer() && !recorder->waitUntilSent(SendWaitMs))
        output.warning(notSentWarning());
}

QString CliRecording::notSentWarning()
{
    const std::lock_guard<std::mutex> guard(failuresLock);
    const QString server = recordTarget.serverDisplay();
    QString reason = lastSendFailure.isEmpty() ? tr("no answer within %1 s").arg(SendWaitMs / 1000) : lastSendFailure;
    if (reason.startsWith(server + ": "))
        reason.remove(0, server.size() + 2);
    return tr("job records not sent to %1 (%2); they wait in %3 and the next run sends them")
        .arg(server, reason, recordTarget.localPath);
}

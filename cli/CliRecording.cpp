// SPDX-License-Identifier: Apache-2.0
#include "CliRecording.h"

#include "CliConnection.h"
#include "CliContext.h"
#include "CliOutput.h"
#include "CliRequest.h"
#include "CliResult.h"

#include "link/QHID_Basic_Class.h"
#include "records/JobRecordFacts.h"
#include "records/JobRecorder.h"

namespace {
// The records of a run are small; this long covers a slow disk.
constexpr int FinishWaitMs = 30000;
// A server that does not answer must not hold the run's end: its records
// stay in the local file and the next run sends them.
constexpr int SendWaitMs = 30000;

} // namespace

// The destination is decided once, at construction. The recorder is made only on the first submit,
// so a run without jobs starts none.
CliRecording::CliRecording(const CliRequest &request, CliOutput &output)
    : recordTarget(destination(request)), output(output)
{}

CliRecording::~CliRecording() = default;

RecordDestination CliRecording::destination(const CliRequest &request)
{
    // --records takes precedence over the TARNLINK_RECORDS variable.
    if (request.isSet("records"))
        return RecordDestination::fromText(request.value("records"));
    return RecordDestination::fromText(qEnvironmentVariable("TARNLINK_RECORDS"));
}

void CliRecording::submit(const JobRecord &record)
{
    if (!recorder) {
        recorder = std::make_unique<JobRecorder>(recordTarget);
        // Both connections are direct with the recorder as context, so the lambdas run on whatever
        // thread emits; that is why failuresLock guards `failures` and `lastSendFailure`.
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
                // Only the latest send failure is kept; a later reason overwrites an earlier one.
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
    // A timeout only warns: the collected failures are still shown, and the server wait still
    // follows.
    if (!recorder->waitUntilIdle(FinishWaitMs))
        output.warning(
            tr("job records for %1 still not written after %2 s").arg(recordTarget.localPath).arg(FinishWaitMs / 1000));
    QStringList shown;
    {
        const std::lock_guard<std::mutex> guard(failuresLock);
        // Swapping under the lock empties `failures`, so a second finish does not repeat them, and
        // the warnings are then printed without holding the lock.
        shown.swap(failures);
    }
    for (const QString &failure : shown)
        output.warning(failure);
    // The wait for sending happens only when the destination names a server.
    if (recordTarget.hasServer() && !recorder->waitUntilSent(SendWaitMs))
        output.warning(notSentWarning());
}

QString CliRecording::notSentWarning()
{
    const std::lock_guard<std::mutex> guard(failuresLock);
    const QString server = recordTarget.serverDisplay();
    // With no send failure signalled, the reason is the timeout. A reason that already begins with
    // "server: " loses that prefix so the server is not named twice.
    QString reason = lastSendFailure.isEmpty() ? tr("no answer within %1 s").arg(SendWaitMs / 1000) : lastSendFailure;
    if (reason.startsWith(server + ": "))
        reason.remove(0, server.size() + 2);
    return tr("job records not sent to %1 (%2); they wait in %3 and the next run sends them")
        .arg(server, reason, recordTarget.localPath);
}

CliExit CliRecording::report(const CliContext &context, JobRecord record, const CliResult &result,
                             const QString &failureStep, bool chipOpened)
{
    // The result is printed before any recording, and the return is always result.exit, so
    // recording never changes the outcome. Without a recording in the context nothing more
    // happens.
    context.output.result(result);
    if (!context.recording)
        return result.exit;
    const CliLinkChoice &choice = context.connection.choice();
    // The chip counts as checked only when it was opened and --no-chip-check was not given. An
    // open device supplies the facts; otherwise the record gets only the chosen link and adapter
    // text.
    const bool chipChecked = chipOpened && choice.chipCheck;
    if (const QHID_Basic_Class *device = context.connection.device())
        JobRecordFacts::setDevice(record, *device, chipChecked);
    else
        JobRecordFacts::setAdapter(record, choice.link, choice.adapter, chipChecked);
    if (result.ok()) {
        record.finish(JobRecord::Result::Ok);
    } else {
        // A failure whose fields contain "interrupted" is recorded as stopped. The failing step
        // defaults to the job's kind.
        const auto outcome =
            result.fields.contains("interrupted") ? JobRecord::Result::Stopped : JobRecord::Result::Failed;
        record.finish(outcome, failureStep.isEmpty() ? record.jobKind : failureStep, result.error);
    }
    context.recording->submit(record);
    return result.exit;
}

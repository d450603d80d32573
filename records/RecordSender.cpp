// SPDX-License-Identifier: Apache-2.0
#include "RecordSender.h"

#include "RecordStore.h"
#include "RecordsLog.h"
#include "ServerRecordStore.h"

#include <QDateTime>
#include <QStringList>
#include <QVector>

#include <algorithm>

namespace {
// Rows taken from the spool per round; a larger backlog goes in several batches.
constexpr int BatchSize = 100;
// Wait before the retry after a first failure; each further failure doubles it up to LongestPause:
// 1, 2, 4, 8, 16, 32, then 60 seconds.
constexpr std::chrono::milliseconds FirstPause{1000};
constexpr std::chrono::milliseconds LongestPause{60000};
} // namespace

RecordSender::RecordSender(const RecordDestination &destination, Hooks hooks)
    : target(destination), hooks(std::move(hooks)), pause(FirstPause), worker([this] { run(); })
{}

RecordSender::~RecordSender()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        stopping = true;
    }
    wake.notify_all();
    // Waits at most for the batch in progress, as sendPending checks stopping between batches.
    worker.join();
}

void RecordSender::nudge()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        // A counter, not a flag: waitUntilSent compares it with triedThrough to know whether a try
        // began after a given nudge.
        ++nudges;
    }
    wake.notify_one();
}

bool RecordSender::waitUntilSent(int timeoutMs)
{
    std::unique_lock<std::mutex> guard(lock);
    const int wanted = nudges;
    // Only a try that started after seeing `wanted` nudges covers what was written before this
    // call: with nudges 3 and triedThrough 2, the next try must end.
    const bool ended = done.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                                     [this, wanted] { return triedThrough >= wanted || stopping; });
    // lastTryFailed belongs to the newest try; a wait ended by stopping gives false unless a try
    // had already covered `wanted`.
    return ended && triedThrough >= wanted && !lastTryFailed;
}

void RecordSender::reportFailure(const QString &reason, bool firstOfStreak)
{
    // One warning per outage; each further try only in the debug log.
    if (firstOfStreak)
        qCWarning(lcRecords).noquote() << "job records wait in" << target.localPath
                                       << "until the server answers:" << reason;
    else
        qCDebug(lcRecords).noquote() << "records server still unreachable:" << reason;
    // Runs on the sender's thread with the lock released.
    if (hooks.failed)
        hooks.failed(reason);
}

RecordSender::Outcome RecordSender::sendPending(RecordStore &spool, ServerRecordStore &server, QString *reason)
{
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(lock);
            if (stopping)
                return Outcome::Stopped;
        }
        QVector<JobRecord> batch;
        if (!spool.unsent(BatchSize, &batch)) {
            *reason = spool.lastError();
            return Outcome::Failed;
        }
        // 250 unsent rows go as 100, 100 and 50, then an empty batch ends with AllSent; hooks.sent
        // gets each batch's size.
        if (batch.isEmpty())
            return Outcome::AllSent;
        int added = 0;
        if (!server.send(batch, QDateTime::currentDateTimeUtc(), &added)) {
            *reason = server.lastError();
            return Outcome::Failed;
        }
        QStringList ids;
        for (const JobRecord &record : batch)
            ids << record.id;
        // Should this fail, the batch is sent again; the server keeps one row each.
        if (!spool.markSent(ids, QDateTime::currentDateTimeUtc())) {
            *reason = spool.lastError();
            return Outcome::Failed;
        }
        qCDebug(lcRecords).noquote() << batch.size() << "job records sent," << added << "new on the server";
        if (hooks.sent)
            hooks.sent(batch.size());
    }
}

// Both stores are made here: their SQL connections belong to this thread.
void RecordSender::run()
{
    RecordStore spool(target.localPath);
    ServerRecordStore server(target.serverUrl);
    bool failing = false;
    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
        // After a failure the wait also ends when `pause` runs out, and the loop tries again with
        // no nudge; without failures only a nudge or stop wakes it.
        const auto wanted = [this] { return stopping || nudges > triedThrough; };
        // A nudge tries at once: a new record is worth a try even in an outage.
        if (failing)
            wake.wait_for(guard, pause, wanted);
        else
            wake.wait(guard, wanted);
        if (stopping)
            break;
        // Taken before unlocking: nudges that arrive during the try stay above triedThrough and
        // bring another pass right after.
        const int through = nudges;
        guard.unlock();
        QString reason;
        const Outcome outcome = sendPending(spool, server, &reason);
        if (outcome == Outcome::Failed)
            reportFailure(reason, !failing);
        else if (outcome == Outcome::AllSent && failing)
            qCInfo(lcRecords).noquote() << "records server reachable again; the waiting job records are sent";
        // A spool that failed is opened afresh next time.
        if (outcome == Outcome::Failed)
            spool.close();
        guard.lock();
        // A stop mid-send leaves triedThrough as it was; the notify after the loop lets waiters
        // see stopping.
        if (outcome == Outcome::Stopped)
            break;
        // Uses `failing` from the previous try: the first failure of a streak waits FirstPause,
        // each further one twice the last pause.
        pause = !failing ? FirstPause : std::min(pause * 2, LongestPause);
        failing = outcome == Outcome::Failed;
        // nudges only grows, so this never moves triedThrough back.
        triedThrough = std::max(triedThrough, through);
        lastTryFailed = failing;
        done.notify_all();
    }
    guard.unlock();
    done.notify_all();
}

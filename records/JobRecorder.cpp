// SPDX-License-Identifier: Apache-2.0
#include "JobRecorder.h"

#include "RecordStore.h"
#include "RecordsLog.h"

#include <chrono>

JobRecorder::JobRecorder(const RecordDestination &destination, QObject *parent)
    : QObject(parent), target(destination), worker([this] { run(); })
{}

JobRecorder::JobRecorder(const QString &databasePath, QObject *parent)
    : JobRecorder(RecordDestination{databasePath, QString()}, parent)
{}

JobRecorder::~JobRecorder()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        stopping = true;
    }
    wake.notify_all();
    worker.join();
}

void JobRecorder::submit(const JobRecord &record)
{
    {
        std::lock_guard<std::mutex> guard(lock);
        queue.push_back(record);
    }
    wake.notify_one();
}

bool JobRecorder::waitUntilIdle(int timeoutMs)
{
    std::unique_lock<std::mutex> guard(lock);
    return idle.wait_for(guard, std::chrono::milliseconds(timeoutMs), [this] { return queue.empty() && !writing; });
}

bool JobRecorder::waitUntilSent(int timeoutMs)
{
    // Sending to a server is not there yet: nothing reaches it.
    Q_UNUSED(timeoutMs);
    return !target.hasServer();
}

int JobRecorder::failureCount() const
{
    std::lock_guard<std::mutex> guard(lock);
    return failures;
}

// The store is made here: its SQL connection belongs to this thread.
void JobRecorder::run()
{
    RecordStore store(target.localPath);
    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
        wake.wait(guard, [this] { return stopping || !queue.empty(); });
        if (queue.empty())
            break;
        const JobRecord record = queue.front();
        queue.pop_front();
        writing = true;
        guard.unlock();
        const bool written = store.add(record);
        // A store that failed is opened afresh for the next record: the
        // disk may have room again, the file may be writable again.
        if (!written)
            store.close();
        if (written) {
            qCDebug(lcRecords).noquote() << "record" << record.id << record.jobKind << "written to" << target.localPath;
            emit recorded(record.id);
        } else {
            qCWarning(lcRecords).noquote()
                << "record" << record.id << record.jobKind << "not written:" << store.lastError();
            emit recordFailed(record.id, store.lastError());
        }
        guard.lock();
        writing = false;
        if (!written)
            ++failures;
        if (queue.empty())
            idle.notify_all();
    }
    guard.unlock();
    idle.notify_all();
}

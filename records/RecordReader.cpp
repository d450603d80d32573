// SPDX-License-Identifier: Apache-2.0
#include "RecordReader.h"

#include "RecordStore.h"

#include <QFileInfo>
#include <QMetaObject>

RecordReader::RecordReader(QObject *parent) : QObject(parent), worker([this] { run(); })
{
    qRegisterMetaType<QVector<JobRecord>>();
}

RecordReader::~RecordReader()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        stopping = true;
    }
    wake.notify_all();
    worker.join();
}

void RecordReader::read(const QString &databasePath, const RecordFilter &filter)
{
    {
        std::lock_guard<std::mutex> guard(lock);
        pending = Request{databasePath, filter, ++latest};
        hasPending = true;
    }
    wake.notify_one();
}

void RecordReader::run()
{
    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
        wake.wait(guard, [this] { return stopping || hasPending; });
        if (stopping)
            return;
        const Request request = pending;
        hasPending = false;
        guard.unlock();
        Answer answered{request.number, {}, {}};
        answered.error = readInto(request, &answered.records);
        guard.lock();
        answer = std::move(answered);
        hasAnswer = true;
        guard.unlock();
        // Only a nudge crosses the threads; the answer itself waits under the
        // lock. Dropped when the reader is gone by then.
        QMetaObject::invokeMethod(this, "deliverAnswer", Qt::QueuedConnection);
        guard.lock();
    }
}

// The store belongs to this thread: made, used and closed here.
QString RecordReader::readInto(const Request &request, QVector<JobRecord> *records)
{
    if (!QFileInfo::exists(request.path))
        return QString();
    RecordStore store(request.path);
    if (!store.find(request.filter, records))
        return store.lastError();
    return QString();
}

void RecordReader::deliverAnswer()
{
    Answer taken;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!hasAnswer)
            return;
        taken = std::move(answer);
        hasAnswer = false;
    }
    // An answer to a request that a newer one replaced.
    if (taken.number != latest)
        return;
    emit finished(taken.records, taken.error);
}

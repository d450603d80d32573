// SPDX-License-Identifier: Apache-2.0
#ifndef JOBRECORDER_H
#define JOBRECORDER_H

#include "JobRecord.h"

#include <QObject>
#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// Writes job records on a thread of its own, so that neither the GUI thread
// nor a job ever waits for the disk. submit() only queues. A record that
// cannot be written is logged and reported through recordFailed(); the job
// it describes is not touched. Records still queued are written before the
// recorder is destroyed.
class JobRecorder : public QObject
{
    Q_OBJECT
public:
    explicit JobRecorder(const QString &databasePath, QObject *parent = nullptr);
    ~JobRecorder() override;

    QString databasePath() const { return path; }
    void submit(const JobRecord &record);
    // Waits until every record submitted so far was written or failed;
    // false when that took longer than `timeoutMs`.
    bool waitUntilIdle(int timeoutMs);
    // Records that failed since the recorder was made.
    int failureCount() const;

signals:
    // Emitted on the recorder's thread; receivers in other threads get
    // them queued.
    void recorded(const QString &id);
    void recordFailed(const QString &id, const QString &reason);

private:
    void run();

    const QString path;
    mutable std::mutex lock;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<JobRecord> queue;
    bool writing = false;
    bool stopping = false;
    int failures = 0;
    std::thread worker;
};

#endif // JOBRECORDER_H

// SPDX-License-Identifier: Apache-2.0
#ifndef JOBRECORDER_H
#define JOBRECORDER_H

#include "JobRecord.h"
#include "RecordDestination.h"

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
//
// With a server in the destination, each record is committed to the local
// file first and then sent from there, on a second thread, oldest first;
// when the server cannot be reached the records wait in the file and are
// sent later (with a growing pause between tries), by this recorder or by
// the next one made on the same file.
class JobRecorder : public QObject
{
    Q_OBJECT
public:
    explicit JobRecorder(const RecordDestination &destination, QObject *parent = nullptr);
    // A local file only.
    explicit JobRecorder(const QString &databasePath, QObject *parent = nullptr);
    ~JobRecorder() override;

    const RecordDestination &destination() const { return target; }
    QString databasePath() const { return target.localPath; }
    void submit(const JobRecord &record);
    // Waits until every record submitted so far was written or failed;
    // false when that took longer than `timeoutMs`.
    bool waitUntilIdle(int timeoutMs);
    // Waits until the records written so far are on the server, or until a
    // try to send them failed; true only when they all got there. True at
    // once without a server.
    bool waitUntilSent(int timeoutMs);
    // Records that failed since the recorder was made.
    int failureCount() const;

signals:
    // Emitted on the recorder's threads; receivers in other threads get
    // them queued.
    void recorded(const QString &id);
    void recordFailed(const QString &id, const QString &reason);
    // `count` records reached the server (written there or already there).
    void recordsSent(int count);
    // The server could not be reached or refused the records; they wait in
    // the local file. Never holds a password.
    void sendFailed(const QString &reason);

private:
    void run();

    const RecordDestination target;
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

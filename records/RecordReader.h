// SPDX-License-Identifier: Apache-2.0
#ifndef RECORDREADER_H
#define RECORDREADER_H

#include "JobRecord.h"
#include "RecordFilter.h"

#include <QObject>
#include <QString>
#include <QVector>

#include <condition_variable>
#include <mutex>
#include <thread>

// Reads records on a thread of its own, so that a window stays responsive
// while a large or busy database answers. Only the newest request counts:
// one asked for while another runs replaces it, and only its answer comes.
// A database file that does not exist is read as empty and not created.
class RecordReader : public QObject
{
    Q_OBJECT
public:
    explicit RecordReader(QObject *parent = nullptr);
    // Waits for a read in progress.
    ~RecordReader() override;

    void read(const QString &databasePath, const RecordFilter &filter);

signals:
    // On the reader's own (the caller's) thread; `error` empty on success.
    void finished(const QVector<JobRecord> &records, const QString &error);

private:
    struct Request
    {
        QString path;
        RecordFilter filter;
        int number = 0;
    };
    struct Answer
    {
        int number = 0;
        QVector<JobRecord> records;
        QString error;
    };
    void run();
    static QString readInto(const Request &request, QVector<JobRecord> *records);
    Q_INVOKABLE void deliverAnswer();

    std::mutex lock;
    std::condition_variable wake;
    Request pending;
    bool hasPending = false;
    // The newest answer, until the caller's thread takes it.
    Answer answer;
    bool hasAnswer = false;
    bool stopping = false;
    int latest = 0; // the newest request's number, read on the caller's thread
    std::thread worker;
};

#endif // RECORDREADER_H

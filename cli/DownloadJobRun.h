// SPDX-License-Identifier: Apache-2.0
#ifndef DOWNLOADJOBRUN_H
#define DOWNLOADJOBRUN_H

#include <QObject>
#include <QString>
#include <QStringList>

class QHID_Basic_Class;
class QHID_Worker;
class QThread;

// One download job (flash or OTP) of the download engine on one device, its
// worker in a thread of its own, as the download page runs it. Holds the
// device's busy flag from start() until the job's end.
class DownloadJobRun : public QObject
{
    Q_OBJECT
public:
    enum class Job { Flash, Otp };

    // `label` names the adapter in progress lines and staging; the job is
    // made in start(), with the DownloadJobConfig published at that moment.
    DownloadJobRun(QHID_Basic_Class *device, Job job, const QString &label, const QString &stagingName);
    ~DownloadJobRun() override;

    void start();
    // Asks a running job to end at its next block; the end still comes
    // through ended().
    void requestStop();
    // Waits for the thread after ended() (or after requestStop()); false
    // when it did not end within `ms`.
    bool finish(unsigned long ms);

    bool hasStarted() const { return started; }
    bool hasEnded() const { return done; }
    // requestStop() came before the job ended on its own.
    bool wasStopped() const { return stopped; }
    bool succeeded() const { return ok; }
    QString failureText() const { return failure; }
    // The step the job was in when it ended ("writeFlash"), from its tags.
    QString lastStep() const { return step; }
    // The job's log lines without its step tags.
    QStringList log() const { return lines; }
    QString label() const { return name; }
    QHID_Basic_Class *device() const { return jobDevice; }

signals:
    void progressed(int percent, const QString &label);
    void ended();

private:
    void onMessage(const QString &text);
    void onEnd(bool result, const QString &text);

    QHID_Basic_Class *jobDevice;
    Job job;
    QString name;
    QString stagingName;
    QThread *thread = nullptr;
    QHID_Worker *worker = nullptr;
    bool started = false;
    bool done = false;
    bool stopped = false;
    bool ok = false;
    QString failure;
    QString step;
    QStringList lines;
};

#endif // DOWNLOADJOBRUN_H

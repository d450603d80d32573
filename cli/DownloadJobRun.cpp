// SPDX-License-Identifier: Apache-2.0
#include "DownloadJobRun.h"

#include "CliLog.h"

#include "download/DownloadJobConfig.h"
#include "download/QHID_Worker.h"
#include "link/QHID_Basic_Class.h"

#include <QThread>

// The constructor only stores its arguments; no thread or worker exists until start(), so a run
// that is never started owns nothing and its destructor does no work.
DownloadJobRun::DownloadJobRun(QHID_Basic_Class *device, Job job, const QString &label, const QString &stagingName)
    : jobDevice(device), job(job), name(label), stagingName(stagingName)
{}

DownloadJobRun::~DownloadJobRun()
{
    // Only a started run has a thread. Stopping, quitting and waiting here makes sure the worker's
    // thread has ended before the thread object is deleted, even if the job is still running.
    if (thread) {
        requestStop();
        thread->quit();
        thread->wait();
        delete thread;
    }
}

void DownloadJobRun::start()
{
    thread = new QThread();
    worker = new QHID_Worker(jobDevice, DownloadJobConfig::snapshot());
    worker->setStagingName(stagingName);
    connect(worker, &QHID_Worker::message, this, &DownloadJobRun::onMessage);
    connect(worker, &QHID_Worker::complete, this, [this](int percent) { emit progressed(percent, name); });
    connect(worker, &QHID_Worker::testEnd, this, &DownloadJobRun::onEnd);
    // The worker is deleted by deleteLater when its thread finishes, so finish() and the
    // destructor delete only the thread, never the worker.
    connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    worker->moveToThread(thread);
    // The device stays busy from here until onEnd(), which is where the worker's testEnd signal
    // lands.
    jobDevice->setBusy(true);
    started = true;
    thread->start();
    // The call is queued so that the job method runs in the worker's new thread, after
    // moveToThread(). The job kind picks which method runs.
    QMetaObject::invokeMethod(worker, job == Job::Otp ? "doOTPDownload" : "doDownloadWork", Qt::QueuedConnection);
}

void DownloadJobRun::requestStop()
{
    // Before start() or after the end, a stop request does nothing, so wasStopped() is only true
    // when the stop came before the job ended.
    if (!worker || done)
        return;
    stopped = true;
    worker->requestStop();
}

bool DownloadJobRun::finish(unsigned long ms)
{
    if (!thread)
        return true;
    thread->quit();
    // On a timeout, thread and worker are kept, so a later finish() or the destructor can wait
    // again.
    if (!thread->wait(ms))
        return false;
    delete thread;
    thread = nullptr;
    worker = nullptr;
    return true;
}

void DownloadJobRun::onMessage(const QString &text)
{
    // Step tags only update the current step. They stay out of the log and the debug output.
    const QString stepName = QHID_Worker::stepOf(text);
    if (!stepName.isEmpty()) {
        step = stepName;
        return;
    }
    lines << text;
    qCDebug(lcCli).noquote() << (name.isEmpty() ? text : name + ": " + text);
}

void DownloadJobRun::onEnd(bool result, const QString &text)
{
    done = true;
    ok = result;
    failure = text;
    jobDevice->setBusy(false);
    emit ended();
}

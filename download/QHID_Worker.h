// SPDX-License-Identifier: Apache-2.0
#ifndef QHID_WORKER_H
#define QHID_WORKER_H

#include "DownloadJobConfig.h"
#include "DownloadStaging.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>

class QHID_Basic_Class;
class QHID_SPI_Class;

// Runs one programming job (flash or OTP) over the SPI bridge, normally in
// a thread of its own. Reports only through its signals; testEnd comes
// exactly once per job, as its last act.
class QHID_Worker : public QObject
{
    Q_OBJECT
public:
    // The job runs with `config` as it is now; what is published later does
    // not reach it.
    QHID_Worker(QHID_Basic_Class *device, const DownloadJobConfig &config);

    // Thread-safe: the running job ends at its next block or word, as a
    // failure ("job stopped."); a flash job still returns the supply to idle.
    void requestStop();
    // File name of the staged copy in the job's private folder.
    void setStagingName(const QString &name) { stagingName = name; }
    // The step a log line marks ("@writeFlash@", "@resetDut": the job's own
    // marks), or empty for any other line.
    static QString stepOf(const QString &line);

signals:
    void complete(int percents);
    void message(QString);
    void testEnd(bool ret, QString errormsg);

public slots:
    void doDownloadWork();
    void doOTPDownload();

private:
    QHID_SPI_Class *bridgeLink() const;
    void advanceProgress();
    // Emits the failure text as a log line and keeps it.
    bool fail(const QString &text);
    bool stopRequested() const;

    bool runFlashSteps(DownloadStaging &staging);
    void runFlashEndSequence(bool *ok);
    bool checkDownloadImageFile(const QString &path, DownloadStaging &staging, int32_t blockSize);
    bool resetDut();
    bool eraseFlash();
    bool setDownloadStart(uint32_t length, int32_t blockSize, uint16_t word);
    bool writeFlash(const QByteArray &image);
    bool setDownloadFinish();

    bool runOtpSteps(DownloadStaging &staging);
    // Stages the image and reads the staged copy back into `content`.
    bool checkDownloadImageFile(const QString &path, DownloadStaging &staging, QByteArray *content);
    bool OTPoperateEnable();
    bool downloadOTP(const QByteArray &content);
    bool checkCrc();

    QHID_Basic_Class *device;
    const DownloadJobConfig config;
    int32_t progressBase = 0;
    QString failureText;
    QString stagingName = DownloadStaging::DefaultName;
    std::atomic<bool> stopFlag{false};
};

#endif // QHID_WORKER_H

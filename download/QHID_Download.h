// SPDX-License-Identifier: Apache-2.0
#ifndef QHID_DOWNLOAD_H
#define QHID_DOWNLOAD_H

#include "records/JobRecordFacts.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>

class OtpWriteFacts;
class QHID_Basic_Class;
class QHID_Worker;
class QSettings;
class QThread;

namespace Ui {
class QHID_Download;
}

// The DOWNLOAD work page: starts the flash or OTP job of the engine in a
// thread of its own, shows its progress, log and result, and offers the
// chip checks and single accesses of the "Debug" group.
class QHID_Download : public QWidget
{
    Q_OBJECT
public:
    QHID_Download(QHID_Basic_Class *device, QWidget *parent);
    ~QHID_Download() override;

    void setDevice(QHID_Basic_Class *device);
    QHID_Basic_Class *currentDevice() const { return device; }
    void loadSettings(QSettings &settings);
    void saveSettings(QSettings &settings);
    // Gets the record of each flash, OTP, CRC check and MBIST job as it
    // ends (a plain member: the page's meta-object keeps its methods).
    void setRecordSink(const JobRecordSink &sink) { recordSink = sink; }

signals:
    void start_Download_Work();
    void start_OTP_Download();

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void on_QPushButton_downFileSelect_clicked();
    void on_QPushButton_dumpFileSelect_clicked();
    void on_pushButton_dump_clicked();
    void on_pushButton_down_clicked();
    void on_pushButton_erase_clicked();
    void setTestResult(bool ret, QString msg);
    void on_pushButton_crcCheck_clicked();
    void on_pushButton_mbistCheck_clicked();
    void printMsg(QString msg);
    void on_pushButton_debug_regWrite_clicked();
    void on_pushButton_debug_regRead_clicked();
    void on_pushButton_debug_otpWrite_clicked();
    void on_pushButton_debug_otpRead_clicked();
    void on_checkBox_otpDownload_clicked(bool checked);

private:
    enum JobType { EraseJob = 0, DownloadJob = 1, DumpJob = 2 };

    void initWidgets();
    void appendLog(const QString &tag, const QString &text);
    void createWorker();
    void stopWorkerThread();
    // The refusals before any device action, in their order; true when the
    // action may go on. The link kind comes first: on a link without the
    // bridge even the chip id read would go to the wrong device. The busy
    // check comes before the chip id read, which would otherwise talk to a
    // device a job is using. Each refusal is also logged under `tag`.
    bool mayUseDevice(const QString &operation, const char *tag, bool checkChip);
    // The chip identifier check of a job: the device and, when it passed,
    // the chip go into `record`; a failure is refused and recorded.
    bool chipAnswers(const char *tag, JobRecord &record);
    // The image the job is about to program, and its parameters.
    static void addImage(JobRecord &record, const QString &path, bool otp);
    void finishRecord(JobRecord record, JobRecord::Result outcome, const QString &step, const QString &text);
    // A chip check failed at the status read (`failure`) or by its result.
    void finishCheckRecord(const JobRecord &record, const QString &failure, bool passed, const QString &resultText);
    void refuse(const char *tag, const QString &text);
    void debugLog(const QString &text);
    // A line that adds to the log whatever it holds (refusals, cancels).
    void noteLog(const char *tag, const QString &text);
    void writeLogLine(const QString &tag, const QString &text);
    // Asks before one-time memory is written; Cancel is the default.
    bool confirmOtpWrite(const OtpWriteFacts &facts);
    // The OTP job's image; true (without asking) when it cannot be read,
    // as the job then fails before it writes.
    bool confirmOtpImage(const QString &path);
    void makeResultBoxesReadOnly();
    void showTips();
    // Says above the form which link the page needs while another is in use.
    void showLinkNotice();
    static QString hexByte(uint8_t value);

    Ui::QHID_Download *ui;
    QHID_Basic_Class *device;
    QThread *workerThread = nullptr;
    QPointer<QHID_Worker> worker;
    int jobType = DownloadJob;
    // The device a running job holds busy; cleared by its result.
    QHID_Basic_Class *jobDevice = nullptr;
    // The running job's record and the step the job last marked.
    std::optional<JobRecord> jobRecord;
    QString jobStep;
    JobRecordSink recordSink;
};

#endif // QHID_DOWNLOAD_H

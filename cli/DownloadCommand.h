// SPDX-License-Identifier: Apache-2.0
#ifndef DOWNLOADCOMMAND_H
#define DOWNLOADCOMMAND_H

#include "CliExit.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class DownloadJobRun;
struct JobRecord;
class QHID_Basic_Class;
struct CliContext;
struct CliResult;
class QJsonObject;

// "flash IMAGE" and "otp IMAGE": the download engine's jobs on the open
// bridge, or with --all on every bridge at once (one engine and thread per
// bridge; one result per bridge; a failing board does not stop the others).
class DownloadCommand
{
    Q_DECLARE_TR_FUNCTIONS(DownloadCommand)

public:
    static CliExit run(const CliContext &context);

private:
    struct Image
    {
        QString path;
        QByteArray bytes;
        uint32_t otpCrc = 0;
    };
    // One bridge of a gang: its own link, opened by path.
    struct Board
    {
        QString path;
        std::unique_ptr<QHID_Basic_Class> link;
        // Not opened, or its chip did not pass the checks before the job.
        CliExit setupExit = CliExit::Success;
        QString setupReason;
        std::unique_ptr<DownloadJobRun> run;
    };

    static bool loadImage(const QString &path, bool otp, Image *image, QString *error);
    static QJsonObject imageFields(const Image &image, bool otp);
    static CliExit runSingle(const CliContext &context, const Image &image, bool otp);
    static CliExit runGang(const CliContext &context, const Image &image, bool otp);
    // What otp would write and whether the chip is blank; the failure text
    // of the blank read, or empty.
    static QString otpPreview(const CliContext &context, QHID_Basic_Class *device, const QString &label,
                              QJsonObject *fields);
    static CliResult previewResult(const QString &command, const QJsonObject &fields);
    static bool prepareBoard(const CliContext &context, Board &board, bool otp, QJsonObject *fields);
    static void runJobs(const CliContext &context, const std::vector<DownloadJobRun *> &runs);
    // The result of a run; `failureExit` tells a lost adapter from a failure
    // the device reported.
    static CliResult jobResult(const QString &command, const DownloadJobRun &run, QJsonObject fields, int timeout,
                               const std::function<CliExit(QString *)> &failureExit);
    // The job's record: started when the job was asked for, finished with
    // `result`; `step` names where a job that never started failed.
    static JobRecord startRecord(const CliContext &context, const Image &image, bool otp);
    static void submitRecord(const CliContext &context, JobRecord record, const QString &adapterPath,
                             const CliResult &result, const DownloadJobRun *run, const QString &step);
    // -1 when --timeout is not a number of seconds; `problem` then says why.
    static int timeoutSeconds(const CliContext &context, QString *problem = nullptr);
};

#endif // DOWNLOADCOMMAND_H

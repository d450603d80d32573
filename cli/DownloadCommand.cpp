// SPDX-License-Identifier: Apache-2.0
#include "DownloadCommand.h"

#include "CliConnection.h"
#include "CliContext.h"
#include "CliInterrupt.h"
#include "CliNumber.h"
#include "CliOutput.h"
#include "CliRecording.h"
#include "CliRequest.h"
#include "CliResult.h"
#include "DownloadJobRun.h"

#include "download/DownloadChecks.h"
#include "download/DownloadJobConfig.h"
#include "download/DownloadStaging.h"
#include "download/OtpImage.h"
#include "link/AdapterScan.h"
#include "link/LinkDiagnostics.h"
#include "link/LinkFactory.h"
#include "link/QHID_Basic_Class.h"
#include "records/JobRecordFacts.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>

namespace {
// This is used when --timeout is absent. runJobs turns it into a deadline of 300000 ms.
constexpr int DefaultTimeoutSeconds = 300;
// A job asked to stop ends at its next block; this long is allowed for that.
constexpr int StopGraceMs = 30000;
// Used for a single job. Gang jobs take gangStagingName instead, so each bridge gets its own file;
// the third bridge, for example, gets "~download-2.bin".
const char *const SingleStagingName = "~download.bin";
// Failure steps of a job that never started.
const char *const ConnectStep = "connect";
const char *const ChipCheckStep = "chip check";
const char *const BlankCheckStep = "blank check";
const char *const BlankPreviewText =
    QT_TRANSLATE_NOOP("DownloadCommand", "preview only, nothing was written: add --yes to write the one-time memory, "
                                         "which cannot be written again");
const char *const WrittenPreviewText =
    QT_TRANSLATE_NOOP("DownloadCommand", "preview only, nothing was written: the chip's one-time memory was written "
                                         "before, so --yes would not write it again (the job only checks its CRC)");

QString gangStagingName(int index)
{
    return QString("~download-%1.bin").arg(index);
}

// After a failure on a bridge of a gang: gone from the system or silent
// means lost.
CliExit boardFailureExit(QHID_Basic_Class &link, const QString &path, QString *detail)
{
    // If the path still resolves, the bridge is present and silenceExit judges the link. Otherwise
    // the detail is extended with the unplugged note and the board counts as Lost.
    AdapterEntry entry;
    if (AdapterScan::resolve(LinkMode::SpiBridge, path, &entry))
        return CliConnection::silenceExit(link, detail);
    *detail += DownloadCommand::tr(" (SPI bridge %1 unplugged)").arg(path);
    return CliExit::Lost;
}
} // namespace

int DownloadCommand::timeoutSeconds(const CliContext &context, QString *problem)
{
    // The return value is -1 on a bad value. The reason starts as "must be above 0" unless
    // CliNumber::parse replaces it. For example, "0" parses but fails the > 0 test, so the problem
    // reads "must be above 0". The limit passed to parse is 24 * 3600 = 86400.
    if (!context.request.isSet("timeout"))
        return DefaultTimeoutSeconds;
    QString why = tr("must be above 0");
    const auto seconds = CliNumber::parse(context.request.value("timeout"), 24 * 3600, &why);
    if (seconds && *seconds > 0)
        return int(*seconds);
    if (problem)
        *problem = why;
    // Callers that pass no problem pointer run after run() has already rejected a bad value, so
    // they always get a positive number.
    return -1;
}

bool DownloadCommand::loadImage(const QString &path, bool otp, Image *image, QString *error)
{
    // The checks run in this order: existence, regular file, open, empty, over limit, then the
    // flash fit or the OTP CRC area. Each failure sets error and returns false.
    const QFileInfo info(path);
    QFile file(path);
    if (!info.exists()) {
        *error = tr("image file %1: no such file").arg(path);
        return false;
    }
    if (!info.isFile()) {
        *error = tr("image file %1: not a regular file").arg(path);
        return false;
    }
    // The limit depends on the job: OtpImage::MaxImageSize for otp, and
    // DownloadStaging::PaddingBufferSize for flash.
    const qint64 limit = otp ? OtpImage::MaxImageSize : DownloadStaging::PaddingBufferSize;
    if (!file.open(QIODevice::ReadOnly)) {
        *error = tr("image file %1: cannot be read (%2)").arg(path, file.errorString());
        return false;
    }
    // At most limit + 1 bytes are read. A larger file therefore shows up as size > limit without
    // being read in full.
    image->bytes = file.read(limit + 1);
    image->path = path;
    const qint64 size = image->bytes.size();
    if (size == 0) {
        *error = tr("image file %1: empty").arg(path);
        return false;
    }
    if (size > limit) {
        *error = tr("image file %1: larger than %2 bytes").arg(path).arg(limit);
        return false;
    }
    // For flash, the size padded to DefaultBlockSize must fit DefaultFlashSize. This test can fail
    // even when the raw size fits.
    if (!otp
        && DownloadStaging::paddedLength(size, DownloadJobConfig::DefaultBlockSize)
               > DownloadJobConfig::DefaultFlashSize) {
        *error = tr("image file %1: %2 bytes do not fit the %3-byte flash")
                     .arg(path)
                     .arg(size)
                     .arg(DownloadJobConfig::DefaultFlashSize);
        return false;
    }
    // The OtpImage and its CRC are made for flash images as well. imageFields shows "crc32" only
    // for otp.
    const OtpImage otpImage(image->bytes);
    if (otp && otpImage.overlapsCrcArea()) {
        *error = tr("image file %1: %2 bytes reach the CRC area at 0x%3 of the OTP")
                     .arg(path)
                     .arg(size)
                     .arg(OtpImage::CrcCoverage, 4, 16, QChar('0'));
        return false;
    }
    image->otpCrc = otpImage.crc();
    return true;
}

QJsonObject DownloadCommand::imageFields(const Image &image, bool otp)
{
    // These fields are shared by the preview, success and failure results. otpPreview and
    // jobResult read "image", "size" and "crc32" back out of them.
    QJsonObject fields{{"image", image.path}, {"size", image.bytes.size()}};
    if (otp)
        fields.insert("crc32", CliNumber::hex(image.otpCrc, 32));
    return fields;
}

CliExit DownloadCommand::run(const CliContext &context)
{
    const QString name = context.request.command()->name;
    const bool otp = name == "otp";
    QString error;
    Image image;
    QString problem;
    // The first problem found wins: a bad timeout, then a link other than the SPI bridge, then
    // --all combined with --adapter, and only then loading the image. Each is reported as a Usage
    // failure.
    if (timeoutSeconds(context, &problem) < 0)
        error =
            tr("--timeout takes a number of seconds, not \"%1\": %2").arg(context.request.value("timeout"), problem);
    else if (context.connection.choice().link != LinkMode::SpiBridge)
        error = tr("%1 runs over the SPI bridge only (--link spi)").arg(name);
    else if (context.request.isSet("all") && context.request.isSet("adapter"))
        error = tr("--all programs every bridge; leave out --adapter");
    else
        loadImage(context.request.arguments().at(0), otp, &image, &error);
    if (!error.isEmpty()) {
        context.output.result(CliResult::failure(name, CliExit::Usage, error));
        return CliExit::Usage;
    }
    // With --all, every SPI bridge the scan finds is programmed. Otherwise only the connection's
    // chosen adapter is used.
    return context.request.isSet("all") ? runGang(context, image, otp) : runSingle(context, image, otp);
}

QString DownloadCommand::otpPreview(const CliContext &context, QHID_Basic_Class *device, const QString &label,
                                    QJsonObject *fields)
{
    bool blank = false;
    // A failed blank read is not fatal here. The "blank" field is left out, the text says
    // "unknown", and the caller decides what to do from the returned failure.
    const QString failure = DownloadChecks(device).readOtpBlank(&blank);
    if (failure.isEmpty())
        fields->insert("blank", blank);
    const QString blankText =
        failure.isEmpty() ? (blank ? tr("yes") : tr("no, it was written before")) : tr("unknown: %1").arg(failure);
    const bool yes = context.request.isSet("yes");
    // In a gang the label is the bridge path, so a line reads "otp <path>: …". A single run has no
    // label, so the line reads "otp: …".
    const QString preview = tr("otp%1: %2, %3 bytes, CRC-32/MPEG-2 %4, chip blank: %5")
                                .arg(label.isEmpty() ? QString() : " " + label, fields->value("image").toString())
                                .arg(fields->value("size").toInt())
                                .arg(fields->value("crc32").toString(), blankText);
    // Before a write the preview only tells what comes; without --yes it is the answer.
    if (!context.output.isJson() && yes)
        context.output.info(preview);
    else if (!context.output.isJson())
        context.output.plain(preview);
    // "written" starts as false. jobResult sets it to true only after a successful job, and only
    // because this key is present, so flash results never carry it.
    fields->insert("written", false);
    return failure;
}

// Without --yes: what otp would do, as a result of its own.
CliResult DownloadCommand::previewResult(const QString &command, const QJsonObject &fields)
{
    // The text is chosen from the "blank" field. The callers only reach this point when the blank
    // read succeeded, so the field is present.
    QJsonObject previewFields = fields;
    previewFields.insert("preview", true);
    return CliResult::success(command, tr(fields.value("blank").toBool() ? BlankPreviewText : WrittenPreviewText),
                              previewFields);
}

void DownloadCommand::runJobs(const CliContext &context, const std::vector<DownloadJobRun *> &runs)
{
    // If a signal was already caught, no job is started. jobResult then reports "the job was not
    // started".
    if (CliInterrupt::caughtSignal() != 0)
        return;
    QEventLoop loop;
    // allEnded() is checked on each ended signal, so the loop quits only when the last job ends,
    // in whatever order the jobs finish.
    const auto allEnded = [&runs] {
        for (DownloadJobRun *run : runs) {
            if (!run->hasEnded())
                return false;
        }
        return true;
    };
    for (DownloadJobRun *run : runs) {
        QObject::connect(run, &DownloadJobRun::progressed, &loop,
                         [&context](int percent, const QString &label) { context.output.progress(percent, label); });
        QObject::connect(run, &DownloadJobRun::ended, &loop, [&] {
            if (allEnded())
                loop.quit();
        });
    }
    // The jobs end through their own end sequence; the loop waits for that.
    if (CliInterrupt *interrupt = CliInterrupt::current())
        QObject::connect(interrupt, &CliInterrupt::interrupted, &loop, [&runs] {
            for (DownloadJobRun *run : runs)
                run->requestStop();
        });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The deadline is the timeout in milliseconds. The loop ends either when every job has ended
    // or when the deadline fires.
    deadline.start(timeoutSeconds(context) * 1000);
    for (DownloadJobRun *run : runs)
        run->start();
    loop.exec();

    // If the deadline passed with jobs still running, every job is asked to stop and the loop runs
    // for up to StopGraceMs (30 s) more. A stop request sent twice is harmless here, because a job
    // that has ended ignores it.
    if (!allEnded()) {
        for (DownloadJobRun *run : runs)
            run->requestStop();
        deadline.start(StopGraceMs);
        loop.exec();
    }
    // Only runs that have ended are finished. A run still going after the grace period is left as
    // it is, and jobResult reports that it did not end.
    for (DownloadJobRun *run : runs) {
        if (run->hasEnded())
            run->finish(StopGraceMs);
    }
    context.output.endProgress();
}

CliResult DownloadCommand::jobResult(const QString &command, const DownloadJobRun &run, QJsonObject fields, int timeout,
                                     const std::function<CliExit(QString *)> &failureExit)
{
    fields.insert("log", QJsonArray::fromStringList(run.log()));
    const QString where = run.label().isEmpty() ? QString() : tr(" on %1").arg(run.label());
    // A caught signal is reported only for a job that never started, or one that was stopped
    // without succeeding.
    const int signalNumber = CliInterrupt::caughtSignal();
    // A job that completed before it looked at the stop request keeps its result.
    if (signalNumber != 0 && (!run.hasStarted() || (run.wasStopped() && !run.succeeded()))) {
        const QString signalName = CliInterrupt::signalName(signalNumber);
        fields.insert("interrupted", signalName);
        QString what = tr("the job was not started");
        if (run.hasEnded())
            what = tr("the job was stopped and ended: %1").arg(run.failureText());
        else if (run.hasStarted())
            what = tr("the job did not end within %1 s of the stop request").arg(StopGraceMs / 1000);
        return CliResult::failure(command, CliInterrupt::exitFor(signalNumber),
                                  tr("interrupted by %1%2; %3").arg(signalName, where, what), fields);
    }
    // Without a signal, a job that did not end or was stopped ran into the deadline, which is
    // reported as Lost.
    if (!run.hasEnded() || run.wasStopped())
        return CliResult::failure(command, CliExit::Lost,
                                  tr("no result within %1 s%2; the job was stopped").arg(timeout).arg(where), fields);
    // failureExit maps the failure to an exit code and may extend the detail, as boardFailureExit
    // does with its unplugged note.
    if (!run.succeeded()) {
        QString detail = run.failureText() + where;
        const CliExit exit = failureExit(&detail);
        return CliResult::failure(command, exit, detail, fields);
    }
    if (fields.contains("written"))
        fields.insert("written", true);
    return CliResult::success(command,
                              tr("%1 successful%2: %3, %4 bytes")
                                  .arg(command, where, fields.value("image").toString())
                                  .arg(fields.value("size").toInt()),
                              fields);
}

JobRecord DownloadCommand::startRecord(const CliContext &context, const Image &image, bool otp)
{
    // One record is built per command. runGang copies it for each bridge and gives each copy a
    // fresh id.
    JobRecord record = JobRecordFacts::begin(context.request.command()->name, context.connection.choice().link);
    JobRecordFacts::setImage(record, image.path, image.bytes);
    QJsonObject parameters = JobRecordFacts::downloadParameters(image.path, image.bytes, otp);
    parameters.insert("all", context.request.isSet("all"));
    record.parameters = JobRecordFacts::jsonText(parameters);
    return record;
}

void DownloadCommand::submitRecord(const CliContext &context, JobRecord record, const QString &adapterPath,
                                   const CliResult &result, const DownloadJobRun *run, const QString &step)
{
    if (!context.recording)
        return;
    // Once the job has started, the failing step comes from the run's lastStep. Before that, the
    // step passed in by the caller is used.
    const bool started = run && run->hasStarted();
    // The chip is known once its identifier check passed: before a job, or before an OTP blank check.
    JobRecordFacts::setAdapter(record, context.connection.choice().link, adapterPath,
                               context.connection.choice().chipCheck && (started || step == BlankCheckStep));
    // The outcome is Ok on success, Stopped when the result was interrupted or the run was
    // stopped, and Failed otherwise.
    JobRecord::Result outcome = JobRecord::Result::Failed;
    if (result.ok())
        outcome = JobRecord::Result::Ok;
    else if (result.fields.contains("interrupted") || (run && run->wasStopped()))
        outcome = JobRecord::Result::Stopped;
    if (outcome == JobRecord::Result::Ok)
        record.finish(outcome);
    else
        record.finish(outcome, started ? run->lastStep() : step, result.error);
    context.recording->submit(record);
}

CliExit DownloadCommand::runSingle(const CliContext &context, const Image &image, bool otp)
{
    const QString command = context.request.command()->name;
    QJsonObject fields = imageFields(image, otp);
    const JobRecord record = startRecord(context, image, otp);
    const QString adapter = context.connection.choice().adapter;
    QString reason;
    // An open failure ends the command here, recorded as a failure at the "connect" step.
    const CliExit opened = context.connection.openChip(&reason);
    if (opened != CliExit::Success) {
        const CliResult failure = CliResult::failure(command, opened, reason, fields);
        context.output.result(failure);
        submitRecord(context, record, adapter, failure, nullptr, ConnectStep);
        return opened;
    }
    QHID_Basic_Class *device = context.connection.device();
    const QString adapterPath = QString::fromStdString(device->chosenAdapterPath());
    if (otp) {
        QString failure = otpPreview(context, device, QString(), &fields);
        // The command ends here either without --yes or when the blank read failed. Only the
        // second case, with --yes given, leaves a record.
        if (!failure.isEmpty() || !context.request.isSet("yes")) {
            const CliResult preview =
                failure.isEmpty()
                    ? previewResult(command, fields)
                    : CliResult::failure(command, context.connection.failureExit(&failure), failure, fields);
            context.output.result(preview);
            // A preview programs nothing and leaves no record.
            if (context.request.isSet("yes"))
                submitRecord(context, record, adapterPath, preview, nullptr, BlankCheckStep);
            return preview.exit;
        }
    }
    DownloadJobConfig::publish(DownloadJobConfig::forImage(image.path, otp));
    DownloadJobRun run(device, otp ? DownloadJobRun::Job::Otp : DownloadJobRun::Job::Flash, QString(),
                       SingleStagingName);
    runJobs(context, {&run});
    // timeoutSeconds is called again here; run() has already rejected a bad value, so no problem
    // text is needed.
    const CliResult result = jobResult(command, run, fields, timeoutSeconds(context),
                                       [&context](QString *detail) { return context.connection.failureExit(detail); });
    context.output.result(result);
    submitRecord(context, record, adapterPath, result, &run, QString());
    return result.exit;
}

// Opens a bridge of the gang, checks its chip and, for OTP, reads whether
// it is blank; false with the board's failure noted.
bool DownloadCommand::prepareBoard(const CliContext &context, Board &board, bool otp, QJsonObject *fields)
{
    LinkSettings settings;
    settings.spi.adapterPath = board.path.toStdString();
    // Each board opens a link of its own by path, apart from context.connection. The link is kept
    // on the board so its run and later checks can use it.
    board.link = LinkFactory::create(LinkMode::SpiBridge, settings);
    if (!board.link->open()) {
        board.setupExit = CliExit::NoAdapter;
        board.setupReason = LinkDiagnostics(*board.link).openFailureReason();
        return false;
    }
    QString failure;
    // The chip's identifier is checked only when the connection's choice asks for a chip check.
    // chipAnswers fills in failure when the chip does not answer as expected.
    if (context.connection.choice().chipCheck)
        CliConnection::chipAnswers(board.link.get(), &failure);
    if (failure.isEmpty() && otp)
        failure = otpPreview(context, board.link.get(), board.path, fields);
    if (failure.isEmpty())
        return true;
    // When a board fails after it was opened, boardFailureExit decides between Lost and the exit
    // silenceExit gives.
    board.setupExit = boardFailureExit(*board.link, board.path, &failure);
    board.setupReason = failure;
    return false;
}

CliExit DownloadCommand::runGang(const CliContext &context, const Image &image, bool otp)
{
    const QString command = context.request.command()->name;
    // The gang covers every SPI bridge the scan finds. If there are none, the reason reported is
    // the one an unopened default link gives.
    const QVector<AdapterEntry> bridges = AdapterScan::ofKind(LinkMode::SpiBridge);
    if (bridges.isEmpty()) {
        const auto unopened = LinkFactory::create(LinkMode::SpiBridge, LinkSettings());
        context.output.result(CliResult::failure(
            command, CliExit::NoAdapter, LinkDiagnostics(*unopened).openFailureReason(), imageFields(image, otp)));
        return CliExit::NoAdapter;
    }

    // For otp without --yes, every board is still opened, checked and read for blank, but no job
    // is made.
    const bool preview = otp && !context.request.isSet("yes");
    const JobRecord record = startRecord(context, image, otp);
    std::vector<Board> boards(size_t(bridges.size()));
    std::vector<DownloadJobRun *> runs;
    // Each board gets its own copy of the image fields, which then gains "adapter".
    std::vector<QJsonObject> fields(boards.size(), imageFields(image, otp));
    for (size_t i = 0; i < boards.size(); ++i) {
        Board &board = boards[i];
        board.path = bridges[int(i)].path;
        fields[i].insert("adapter", board.path);
        // A board that failed setup, or any board in preview, gets no run. Its result is built
        // later from setupExit or previewResult.
        if (!prepareBoard(context, board, otp, &fields[i]) || preview)
            continue;
        board.run = std::make_unique<DownloadJobRun>(board.link.get(),
                                                     otp ? DownloadJobRun::Job::Otp : DownloadJobRun::Job::Flash,
                                                     board.path, gangStagingName(int(i)));
        runs.push_back(board.run.get());
    }
    // If no board has a run, nothing is published and no event loop runs.
    if (!runs.empty()) {
        DownloadJobConfig::publish(DownloadJobConfig::forImage(image.path, otp));
        runJobs(context, runs);
    }

    // The command's exit is the first result that is not Success, in board order. For example,
    // boards that end Success, Lost and NoAdapter give Lost.
    CliExit exit = CliExit::Success;
    for (size_t i = 0; i < boards.size(); ++i) {
        Board &board = boards[i];
        CliResult result;
        if (board.setupExit != CliExit::Success)
            result = CliResult::failure(command, board.setupExit, board.setupReason, fields[i]);
        else if (preview)
            result = previewResult(command, fields[i]);
        else
            result = jobResult(command, *board.run, fields[i], timeoutSeconds(context),
                               [&board](QString *detail) { return boardFailureExit(*board.link, board.path, detail); });
        context.output.result(result);
        // Each bridge of the gang is a job of its own, with a record of its own.
        if (!preview) {
            JobRecord boardRecord = record;
            boardRecord.id = JobRecord::begin(command).id;
            // The step is "connect" for NoAdapter, "chip check" when the reason starts with the
            // chip-id failure text, and "blank check" otherwise. For a run that started,
            // submitRecord uses the run's last step instead.
            const QString step = board.setupExit == CliExit::NoAdapter                             ? ConnectStep
                                 : board.setupReason.startsWith(DownloadChecks::ChipIdFailureText) ? ChipCheckStep
                                                                                                   : BlankCheckStep;
            submitRecord(context, boardRecord, board.path, result, board.run.get(), step);
        }
        if (exit == CliExit::Success)
            exit = result.exit;
        // The run is destroyed before its link is closed, board by board, after that board's
        // result has been reported.
        board.run.reset();
        if (board.link && board.link->isOpen())
            board.link->close();
    }
    return exit;
}

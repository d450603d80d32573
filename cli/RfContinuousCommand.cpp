// SPDX-License-Identifier: Apache-2.0
#include "RfContinuousCommand.h"

#include "CliConnection.h"
#include "CliContext.h"
#include "CliLinkChoice.h"
#include "CliInterrupt.h"
#include "CliNumber.h"
#include "CliOutput.h"
#include "CliRecording.h"
#include "CliRequest.h"
#include "CliResult.h"

#include "files/SafeFileWriter.h"
#include "link/DeviceBusyHold.h"
#include "link/QHID_Basic_Class.h"
#include "records/JobRecordFacts.h"
#include "rftest/PacketTimeSeries.h"
#include "rftest/QWorkThread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonObject>
#include <QThread>
#include <QTimer>

namespace {
// The command name carried by every result this file builds.
const QString command = QStringLiteral("rf continuous");
// Seven days, 604800 seconds: the largest --duration accepted.
constexpr uint32_t LongestDurationSeconds = 7 * 24 * 3600;
// The form's fields take three digits.
constexpr uint32_t LargestField = 999;

// Prints and returns the exit code for refusals that come before a job record exists.
CliExit report(const CliContext &context, const CliResult &result)
{
    context.output.result(result);
    return result.exit;
}

// A numeric option, or its default when not given.
bool readNumber(const CliRequest &request, const QString &option, uint32_t maximum, int *value, QString *problem)
{
    // An absent option leaves `*value` as the caller set it, so the config's own defaults stand.
    if (!request.isSet(option))
        return true;
    QString why;
    const auto number = CliNumber::parse(request.value(option), maximum, &why);
    if (!number) {
        *problem = QString("--%1: %2").arg(option, why);
        return false;
    }
    *value = int(*number);
    return true;
}

// --csv is a flag the records command shares; the file is the last argument.
QString csvFile(const CliRequest &request)
{
    // value() yields an empty string when there are no arguments.
    return request.arguments().value(request.arguments().size() - 1);
}
} // namespace

// Parses in a fixed order: the CSV file, the direction, the flags, the required duration, the
// numbers, and finally the config's own length check. The first problem found is the one reported.
bool RfContinuousCommand::readConfig(const CliContext &context, ContinuousTestConfig *config, int *durationSeconds,
                                     QString *problem)
{
    const CliRequest &request = context.request;
    QStringList arguments = request.arguments();
    // The file is the last argument, so it must exist. For example, "recv out.csv" leaves "recv"
    // once it is removed, and "out.csv" alone leaves nothing, which means "send".
    if (request.isSet("csv") && arguments.isEmpty()) {
        *problem = tr("--csv needs a FILE");
        return false;
    }
    if (request.isSet("csv"))
        arguments.removeLast();
    // At most the direction may remain; the last extra argument is the one named.
    if (arguments.size() > 1) {
        *problem = tr("unexpected argument \"%1\"").arg(arguments.last());
        return false;
    }
    // Matched in lower case, so "RECV" is accepted; the error shows the argument as typed.
    const QString direction = arguments.value(0, "send").toLower();
    if (direction != "send" && direction != "recv") {
        *problem = tr("direction \"%1\" is not send or recv").arg(arguments.value(0));
        return false;
    }
    config->receive = direction == "recv";
    config->noAck = request.isSet("no-ack");
    config->ackPayload = request.isSet("ack-payload");
    config->multiPipe = request.isSet("multi-pipe");
    config->dynamicLen = request.isSet("dynamic-len");
    config->support256 = request.isSet("support256");
    // Checked here because readNumber accepts an absent option.
    if (!request.isSet("duration")) {
        *problem = tr("--duration SECONDS is needed");
        return false;
    }
    // The && chain stops at the first bad option, leaving that option's problem. The write pipe is
    // limited to 0–5.
    if (!(readNumber(request, "duration", LongestDurationSeconds, durationSeconds, problem)
          && readNumber(request, "length", LargestField, &config->length, problem)
          && readNumber(request, "delay", LargestField, &config->delay, problem)
          && readNumber(request, "times", LargestField, &config->times, problem)
          && readNumber(request, "write-pipe", 5, &config->writePipe, problem)))
        return false;
    *problem = config->lengthError();
    return problem->isEmpty();
}

void RfContinuousCommand::receiveFor(const CliContext &context, const ContinuousTestConfig &config, int durationSeconds,
                                     PacketTimeSeries *series)
{
    // The worker runs in its own thread and is deleted through deleteLater once the thread
    // finishes. `receiver` lives in this thread, so the worker's signals arrive here as queued
    // calls, run by `loop`.
    QThread thread;
    auto *worker = new QWorkThread(context.connection.device());
    worker->setExpectedPackets(config.expectedPackets());
    worker->moveToThread(&thread);
    QObject receiver;
    QEventLoop loop;
    // The duration counts on the loop's own clock, from its first figures:
    // a timer started here would cut short a loop whose thread started late.
    QTimer stopTimer;
    stopTimer.setSingleShot(true);
    stopTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&stopTimer, &QTimer::timeout, &loop, &QEventLoop::quit);
    bool timed = false;
    QObject::connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
    // For each figures report: store it, and show progress as elapsed over duration. For example,
    // 15 s of 60 s shows 25. A zero duration shows 100.
    QObject::connect(worker, &QWorkThread::statisticsChanged, &receiver, [&](const PacketFigures &f) {
        series->append(f);
        context.output.progress(durationSeconds > 0 ? int(f.elapsedSeconds * 100 / durationSeconds) : 100,
                                f.summaryLine());
        if (!timed) {
            timed = true;
            // The first report starts the stop timer with what remains. For example, a 60 s
            // duration whose first figures report 1.5 s waits 58500 ms; if the time is already
            // past, it waits 0.
            stopTimer.start(qMax(0, durationSeconds * 1000 - int(f.elapsedSeconds * 1000)));
        }
    });
    // The worker's closing figures become the series' summary.
    QObject::connect(worker, &QWorkThread::statisticsFinished, &receiver,
                     [series](const PacketFigures &f) { series->setSummary(f); });
    thread.start();
    // Queued, so receivePackageNumber runs in the worker's thread once that thread's event loop is
    // running.
    QMetaObject::invokeMethod(worker, &QWorkThread::receivePackageNumber, Qt::QueuedConnection);

    if (CliInterrupt *interrupt = CliInterrupt::current())
        QObject::connect(interrupt, &CliInterrupt::interrupted, &loop, &QEventLoop::quit);
    // If a signal was already caught, the loop is skipped and the stop follows at once.
    if (CliInterrupt::caughtSignal() == 0)
        loop.exec();

    // Ask the worker to stop, end its thread, and block until the thread has finished, before the
    // queued figures are drained.
    worker->requestStop();
    thread.quit();
    thread.wait();
    // The figures the loop sent last are still queued to us.
    QCoreApplication::sendPostedEvents(&receiver);
    context.output.endProgress();
}

// Checks in this order: CSV write, stop, signal. A CSV write failure therefore outranks a failed
// stop or an interruption, and the file is written in each of those cases.
CliResult RfContinuousCommand::result(const CliContext &context, const ContinuousTestConfig &config,
                                      const PacketTimeSeries &series, bool stopped)
{
    QJsonObject fields = series.summary().toJson();
    fields.insert("direction", config.receive ? "recv" : "send");
    if (context.request.isSet("csv")) {
        const QString path = csvFile(context.request);
        QString reason;
        if (!SafeFileWriter::writeFile(path, series.toCsv(), &reason))
            return CliResult::failure(command, CliExit::Usage, tr("CSV file not written: %1").arg(reason), fields);
        fields.insert("csv", path);
    }
    const QString summary = series.summary().summaryLine();
    // A failed stop command outranks an interruption.
    if (!stopped)
        return CliResult::failure(command, CliExit::DeviceFailure, tr("Stop test fail. %1").arg(summary), fields);
    if (const int signalNumber = CliInterrupt::caughtSignal()) {
        const QString signalName = CliInterrupt::signalName(signalNumber);
        fields.insert("interrupted", signalName);
        // The exit code comes from the signal; "interrupted" names it in the fields.
        return CliResult::failure(command, CliInterrupt::exitFor(signalNumber),
                                  tr("interrupted by %1; the test was stopped. %2").arg(signalName, summary), fields);
    }
    return CliResult::success(command, summary, fields);
}

// Refuses bad options and any link but the USB adapter before a record begins or the chip is
// opened. After that, every outcome is recorded.
CliExit RfContinuousCommand::run(const CliContext &context)
{
    ContinuousTestConfig config;
    int durationSeconds = 0;
    QString problem;
    if (!readConfig(context, &config, &durationSeconds, &problem))
        return report(context, CliResult::failure(command, CliExit::Usage, problem));
    // Start, stop and the package reports are the USB adapter's own: refused
    // before anything is sent.
    if (context.connection.choice().link != LinkMode::UsbAdapter)
        return report(context, CliResult::failure(command, CliExit::Usage,
                                                  tr("the continuous test needs the USB adapter: use --link usb")));
    JobRecord record = JobRecordFacts::begin(JobRecordFacts::RfContinuous, context.connection.choice().link);
    QJsonObject parameters = config.toJson();
    parameters.insert("durationSeconds", durationSeconds);
    record.parameters = JobRecordFacts::jsonText(parameters);
    const CliExit opened = context.connection.openChip(&problem);
    if (opened != CliExit::Success)
        return CliRecording::report(context, record, CliResult::failure(command, opened, problem), "connect", false);
    QHID_Basic_Class *device = context.connection.device();

    // The hold lasts until run returns: start, the whole receive, stop and the report.
    const DeviceBusyHold busy(device);
    // If start fails, the failure is recorded with the stage "start", and no stop is sent.
    if (!config.sendStart(device))
        return CliRecording::report(context, record,
                                    CliResult::failure(command, CliExit::DeviceFailure, tr("Start test fail.")),
                                    "start", true);
    PacketTimeSeries series;
    receiveFor(context, config, durationSeconds, &series);
    // The stop command is sent after every receive, whether it timed out or was interrupted.
    const bool stopped = ContinuousTestConfig::sendStop(device);
    record.rfFigures = JobRecordFacts::jsonText(series.latest().toJson());
    // The stage "stop" is given only when the stop command failed.
    return CliRecording::report(context, record, result(context, config, series, stopped), stopped ? QString() : "stop",
                                true);
}

// SPDX-License-Identifier: Apache-2.0
#include "RegWatchCommand.h"

#include "CliConnection.h"
#include "CliContext.h"
#include "CliInterrupt.h"
#include "CliNumber.h"
#include "CliOutput.h"
#include "CliRequest.h"
#include "CliResult.h"
#include "RegCommand.h"

#include "regs/RegWatch.h"

#include <QEventLoop>
#include <QJsonObject>
#include <QTimer>

namespace {
// The command name used in every result and in every line of the watch.
const QString Command = QStringLiteral("reg watch");

// Prints the result and returns its exit code.
CliExit finish(const CliContext &context, const CliResult &result)
{
    context.output.result(result);
    return result.exit;
}

// Time of day with milliseconds, e.g. 14:03:07.250, which starts each printed line.
QString timeText(const QDateTime &time)
{
    return time.toString("hh:mm:ss.zzz");
}
} // namespace

// Fills settings from the options and leaves count and timeout empty when they are not given; the
// first invalid option sets error and returns false.
bool RegWatchCommand::parseSettings(const CliContext &context, Settings *settings, QString *error)
{
    const CliRequest &request = context.request;
    QString problem;
    // The interval defaults to RegWatch's own default; --interval takes 1 to MaximumIntervalMs,
    // which is 3,600,000 ms, one hour.
    settings->intervalMs = RegWatch::DefaultIntervalMs;
    if (request.isSet("interval")) {
        const auto interval = CliNumber::parse(request.value("interval"), MaximumIntervalMs, &problem);
        // Zero passes the range check but is refused as well; problem carries the parser's reason
        // when it gave one, appended after a colon.
        if (!interval || *interval == 0) {
            *error = tr("--interval takes milliseconds from 1 to %1, not \"%2\"%3")
                         .arg(MaximumIntervalMs)
                         .arg(request.value("interval"), problem.isEmpty() ? QString() : ": " + problem);
            return false;
        }
        settings->intervalMs = int(*interval);
    }
    if (request.isSet("count")) {
        // --count accepts 1 up to UINT32_MAX changes.
        settings->count = CliNumber::parse(request.value("count"), UINT32_MAX, &problem);
        if (!settings->count || *settings->count == 0) {
            *error = tr("--count takes a number of changes from 1, not \"%1\"%2")
                         .arg(request.value("count"), problem.isEmpty() ? QString() : ": " + problem);
            return false;
        }
    }
    if (request.isSet("timeout")) {
        // --timeout is limited to 86,400 seconds, one day, so the deadline of seconds times 1000,
        // at most 86,400,000 ms, still fits in an int.
        const auto seconds = CliNumber::parse(request.value("timeout"), 24 * 3600, &problem);
        if (!seconds || *seconds == 0) {
            *error = tr("--timeout takes a number of seconds, not \"%1\"%2")
                         .arg(request.value("timeout"), problem.isEmpty() ? QString() : ": " + problem);
            return false;
        }
        settings->timeoutSeconds = int(*seconds);
    }
    return true;
}

// Target and settings are parsed before any connection is opened, so a usage error never touches
// the device.
CliExit RegWatchCommand::run(const CliContext &context)
{
    RegCommand::Target target;
    Settings settings;
    QString error;
    if (!RegCommand::parseTarget(context, &target, &error) || !parseSettings(context, &settings, &error))
        return finish(context, CliResult::failure(Command, CliExit::Usage, error));
    // A 32-bit watch is refused when the chosen connection refuses 32-bit reads, with the
    // connection's own reason.
    if (target.width == 32 && !context.connection.choice().refusesReads32().isEmpty())
        return finish(context,
                      CliResult::failure(Command, CliExit::Usage, context.connection.choice().refusesReads32()));
    // The printer is built before opening, so even a failed open reports type, address and width
    // in its fields.
    const Printer printer{context, target, settings.intervalMs};
    QString reason;
    // The watch only reads, so the connection is opened with open, not openChip.
    const CliExit opened = context.connection.open(&reason);
    if (opened != CliExit::Success)
        return finish(context, CliResult::failure(Command, opened, reason, printer.baseFields()));
    const Outcome outcome = runWatch(context, printer, settings);
    return finish(context, endResult(context, printer, settings, outcome));
}

RegWatchCommand::Outcome RegWatchCommand::runWatch(const CliContext &context, const Printer &printer,
                                                   const Settings &settings)
{
    const RegCommand::Target &target = printer.target;
    // A width of 32 selects 32 bits; any other value watches 8 bits.
    RegWatch watch(target.width == 32 ? RegWidth::Bits32 : RegWidth::Bits8, target.regType);
    watch.setDevice(context.connection.device());
    watch.setTargets({RegWatch::Target{target.address, printer.where(), {}}});
    watch.setInterval(settings.intervalMs);

    // The local loop is quit only from the stopped handler, which also records why the watch ended
    // and any message.
    QEventLoop loop;
    Outcome outcome;
    QObject::connect(&watch, &RegWatch::started, &loop,
                     [&](int, quint32 value, const QDateTime &time) { printer.start(value, time); });
    // Each change is printed and counted; once the count reaches --count the watch is asked to
    // stop, e.g. with --count 3 the third change stops it.
    QObject::connect(&watch, &RegWatch::changed, &loop,
                     [&](int, quint32 previous, quint32 value, const QVector<int> &, const QDateTime &time) {
                         printer.change(previous, value, time);
                         ++outcome.changes;
                         if (settings.count && outcome.changes >= *settings.count)
                             watch.stop();
                     });
    QObject::connect(&watch, &RegWatch::stopped, &loop, [&](RegWatch::StopReason why, const QString &message) {
        outcome.reason = why;
        outcome.message = message;
        loop.quit();
    });
    // A signal during the loop stops the watch the same way as reaching --count.
    if (CliInterrupt *interrupt = CliInterrupt::current())
        QObject::connect(interrupt, &CliInterrupt::interrupted, &watch, &RegWatch::stop);
    QTimer deadline;
    deadline.setSingleShot(true);
    // timedOut records that the deadline, rather than --count or a signal, asked the watch to
    // stop.
    QObject::connect(&deadline, &QTimer::timeout, &watch, [&] {
        outcome.timedOut = true;
        watch.stop();
    });
    if (settings.timeoutSeconds)
        deadline.start(*settings.timeoutSeconds * 1000);
    // If a signal arrived before this point the watch never starts and the outcome keeps its
    // defaults, so endResult reports the interrupt with zero changes.
    if (CliInterrupt::caughtSignal() == 0) {
        watch.start();
        loop.exec();
    }
    outcome.polls = watch.polls();
    return outcome;
}

// Without --timeout the watch runs until --count changes were seen, or
// until a signal; --timeout ends it, which is a time-out only when --count
// was not reached.
CliResult RegWatchCommand::endResult(const CliContext &context, const Printer &printer, const Settings &settings,
                                     const Outcome &outcome)
{
    QJsonObject fields = printer.baseFields();
    fields.insert("changes", qint64(outcome.changes));
    fields.insert("polls", outcome.polls);
    // Any stop reason other than Requested is a failure of the watch itself, reported ahead of a
    // signal or a time-out; failureExit picks the exit code and may amend the detail.
    if (outcome.reason != RegWatch::StopReason::Requested) {
        QString detail = tr("watching %1 failed after %2 changes: %3")
                             .arg(printer.where())
                             .arg(outcome.changes)
                             .arg(outcome.message);
        const CliExit exit = context.connection.failureExit(&detail);
        return CliResult::failure(Command, exit, detail, fields);
    }
    // A caught signal maps to its own exit code even though the watch stopped on request.
    if (const int signalNumber = CliInterrupt::caughtSignal())
        return CliResult::failure(
            Command, CliInterrupt::exitFor(signalNumber),
            tr("interrupted by %1 after %2 changes").arg(CliInterrupt::signalName(signalNumber)).arg(outcome.changes),
            fields);
    // A time-out with --count set means the count was not reached, e.g. --count 5 --timeout 10
    // with 3 changes gives "3 of 5 changes within 10 s" and exits Lost.
    if (outcome.timedOut && settings.count)
        return CliResult::failure(
            Command, CliExit::Lost,
            tr("%1 of %2 changes within %3 s").arg(outcome.changes).arg(*settings.count).arg(*settings.timeoutSeconds),
            fields);
    // Without --count the time-out is the expected end, so it succeeds with the number of changes
    // seen.
    if (outcome.timedOut)
        return CliResult::success(Command, tr("%1 changes in %2 s").arg(outcome.changes).arg(*settings.timeoutSeconds),
                                  fields);
    // Reaching --count ends in success with no message, since every change line was already
    // printed.
    return CliResult::success(Command, QString(), fields);
}

QString RegWatchCommand::Printer::where() const
{
    // Names the register by its type name followed by its address in hex.
    return QString("%1 %2").arg(RegCommand::typeName(target.regType), CliNumber::hex(target.address, 8));
}

// Type, address and width: the fields shared by every line of the watch and by its final result.
QJsonObject RegWatchCommand::Printer::baseFields() const
{
    return {
        {"type", RegCommand::typeName(target.regType)}, {"address", qint64(target.address)}, {"width", target.width}};
}

// The first value tells what is going on; with --json it is an object like
// every other line.
void RegWatchCommand::Printer::start(quint32 value, const QDateTime &time) const
{
    const QString line =
        tr("%1 %2: %3 (every %4 ms)").arg(timeText(time), where(), CliNumber::hex(value, target.width)).arg(intervalMs);
    QJsonObject fields = baseFields();
    fields.insert("event", "start");
    fields.insert("time", time.toString(Qt::ISODateWithMs));
    fields.insert("value", qint64(value));
    // With --json the start line is a result object like each change; plain output sends it as
    // info instead.
    if (context.output.isJson())
        context.output.result(CliResult::success(Command, line, fields));
    else
        context.output.info(line);
}

void RegWatchCommand::Printer::change(quint32 previous, quint32 value, const QDateTime &time) const
{
    QJsonObject fields = baseFields();
    fields.insert("event", "change");
    fields.insert("time", time.toString(Qt::ISODateWithMs));
    fields.insert("previous", qint64(previous));
    fields.insert("value", qint64(value));
    const QString line =
        QString("%1 %2: %3 -> %4")
            .arg(timeText(time), where(), CliNumber::hex(previous, target.width), CliNumber::hex(value, target.width));
    // Each change goes out as a success result, in plain and JSON output alike.
    context.output.result(CliResult::success(Command, line, fields));
}

// SPDX-License-Identifier: Apache-2.0
#include "RfCommand.h"

#include "CliConnection.h"
#include "CliContext.h"
#include "CliOutput.h"
#include "CliRecording.h"
#include "CliRequest.h"
#include "CliResult.h"
#include "RfContinuousCommand.h"

#include "link/DeviceBusyHold.h"
#include "link/QHID_Basic_Class.h"
#include "records/JobRecordFacts.h"
#include "rftest/BerTest.h"
#include "rftest/KmodCalibration.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace {
// Prints the result and hands back its exit code. It is used only for refusals that come before a
// job record begins, so those refusals are never recorded.
CliExit report(const CliContext &context, const CliResult &result)
{
    context.output.result(result);
    return result.exit;
}
} // namespace

// Dispatches on the command name. "rf continuous" goes whole to RfContinuousCommand. For "rf
// kmod", the rate and the link are checked before a record begins, so a usage error leaves no
// record. Only then is the chip opened and the chosen procedure run.
CliExit RfCommand::run(const CliContext &context)
{
    const QString name = context.request.command()->name;
    if (name == "rf continuous")
        return RfContinuousCommand::run(context);
    // "rf ber" never reads this rate. For "rf kmod", rateFromName replaces it or the command
    // fails.
    KmodCalibration::Rate rate = KmodCalibration::Rate::Rate2M;
    if (name == "rf kmod") {
        // "rf kmod" expects its RATE as the first argument. It is upper-cased, so "250k" matches
        // "250K", while the error still shows the text as typed.
        const QString given = context.request.arguments().at(0);
        if (!KmodCalibration::rateFromName(given.toUpper(), &rate))
            return report(context,
                          CliResult::failure(name, CliExit::Usage, tr("rate \"%1\" is not 2M, 1M or 250K").arg(given)));
        // An empty text means the chosen link accepts the calibration. Otherwise that text becomes
        // the usage failure, before the chip is opened.
        const QString refusal = context.connection.choice().refusesReads32();
        if (!refusal.isEmpty())
            return report(context, CliResult::failure(name, CliExit::Usage, refusal));
    }
    // Every name that reaches here other than "rf ber" is recorded as RfKmod.
    JobRecord record = JobRecordFacts::begin(name == "rf ber" ? JobRecordFacts::RfBer : JobRecordFacts::RfKmod,
                                             context.connection.choice().link);
    // Only the calibration records a parameter: its rate name, for example "1M", as JSON text.
    if (name == "rf kmod")
        record.parameters = JobRecordFacts::jsonText({{"rate", KmodCalibration::rateName(rate)}});
    QString reason;
    // On failure openChip fills `reason`. The failure is still recorded, marked with the stage
    // "connect".
    const CliExit opened = context.connection.openChip(&reason);
    if (opened != CliExit::Success)
        return CliRecording::report(context, record, CliResult::failure(name, opened, reason), "connect", false);
    return name == "rf ber" ? ber(context, record) : kmod(context, record, rate);
}

// Runs the bit-error test, then records its figures whether or not the run succeeded.
CliExit RfCommand::ber(const CliContext &context, JobRecord record)
{
    QHID_Basic_Class *device = context.connection.device();
    BerTest test(device);
    bool ok = false;
    {
        // The braces limit the busy hold to the run itself; it is released before figures are read
        // and the result is reported.
        const DeviceBusyHold busy(device);
        ok = test.run();
    }
    // The figures are stored before `ok` is checked, so a failed run still records what it
    // measured.
    record.rfFigures = JobRecordFacts::jsonText(test.figures());
    // "pass" is the test's own verdict, separate from `ok`, which tells whether the run completed.
    QJsonObject fields{{"log", QJsonArray::fromStringList(test.logLines())}, {"pass", test.passed()}};
    if (!ok) {
        fields.insert("failure", test.failure());
        QString detail = test.logLines().join(" ");
        // failureExit picks the exit code and may rewrite `detail`, which starts as the log lines
        // joined by spaces.
        const CliExit exit = context.connection.failureExit(&detail);
        return CliRecording::report(context, record, CliResult::failure("rf ber", exit, detail, fields), QString(),
                                    true);
    }
    const uint32_t total = test.totalCount();
    const uint32_t errors = test.errorCount();
    // The counts go in as qint64 so the full uint32_t range survives in JSON.
    fields.insert("total", qint64(total));
    fields.insert("errors", qint64(errors));
    fields.insert("berPercent", BerTest::berPercent(total, errors));
    const CliResult result =
        CliResult::success("rf ber", BerTest::resultLine(total, errors) + "\n" + test.resultSummaryLine(), fields);
    return CliRecording::report(context, record, result, QString(), true);
}

// Runs the modulation calibration at `rate` under a busy hold, then records figures even on
// failure, as ber does.
CliExit RfCommand::kmod(const CliContext &context, JobRecord record, KmodCalibration::Rate rate)
{
    QHID_Basic_Class *device = context.connection.device();
    KmodCalibration calibration(device);
    bool ok = false;
    {
        const DeviceBusyHold busy(device);
        ok = calibration.run(rate);
    }
    record.rfFigures = JobRecordFacts::jsonText(calibration.figures());
    QJsonObject fields{{"rate", KmodCalibration::rateName(rate)},
                       {"log", QJsonArray::fromStringList(calibration.logLines())}};
    if (!ok) {
        QString detail = calibration.logLines().join(" ");
        const CliExit exit = context.connection.failureExit(&detail);
        return CliRecording::report(context, record, CliResult::failure("rf kmod", exit, detail, fields), QString(),
                                    true);
    }
    const uint32_t code = calibration.lastCode();
    fields.insert("count", qint64(calibration.lastCount()));
    fields.insert("code", qint64(code));
    // The code is split across two registers. For example, code 0x1A3 gives 1 for 0x5a bit 0 and
    // 0xA3 for 0x5b.
    fields.insert("registers", QJsonObject{{"0x5a bit 0", qint64(code >> 8)}, {"0x5b", qint64(code & 0xFF)}});
    // The calibration's own last two lines: "KMOD calibration 2M OK." and its result line.
    const QStringList &lines = calibration.logLines();
    // Starting at size()-2 keeps the final two log lines, joined by newlines, as the success
    // message.
    const CliResult result = CliResult::success("rf kmod", lines.mid(lines.size() - 2).join("\n"), fields);
    return CliRecording::report(context, record, result, QString(), true);
}

// SPDX-License-Identifier: Apache-2.0
#include "RfCommand.h"

#include "CliConnection.h"
#include "CliContext.h"
#include "CliOutput.h"
#include "CliRequest.h"
#include "CliResult.h"
#include "RfContinuousCommand.h"

#include "link/DeviceBusyHold.h"
#include "link/QHID_Basic_Class.h"
#include "rftest/BerTest.h"
#include "rftest/KmodCalibration.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace {
CliExit report(const CliContext &context, const CliResult &result)
{
    context.output.result(result);
    return result.exit;
}

// The procedure's log lines, collected for the result.
class LogCollector
{
public:
    template<typename Procedure>
    explicit LogCollector(Procedure &procedure)
    {
        QObject::connect(&procedure, &Procedure::message, [this](const QString &line) { lines << line; });
    }
    QStringList lines;
};

} // namespace

CliExit RfCommand::run(const CliContext &context)
{
    const QString name = context.request.command()->name;
    if (name == "rf continuous")
        return RfContinuousCommand::run(context);
    if (name == "rf kmod") {
        KmodCalibration::Rate rate;
        const QString given = context.request.arguments().at(0);
        if (!KmodCalibration::rateFromName(given.toUpper(), &rate))
            return report(context,
                          CliResult::failure(name, CliExit::Usage, tr("rate \"%1\" is not 2M, 1M or 250K").arg(given)));
        const QString refusal = context.connection.choice().refusesReads32();
        if (!refusal.isEmpty())
            return report(context, CliResult::failure(name, CliExit::Usage, refusal));
    }
    QString reason;
    const CliExit opened = context.connection.openChip(&reason);
    if (opened != CliExit::Success)
        return report(context, CliResult::failure(name, opened, reason));
    return name == "rf ber" ? ber(context) : kmod(context);
}

CliExit RfCommand::ber(const CliContext &context)
{
    QHID_Basic_Class *device = context.connection.device();
    BerTest test(device);
    LogCollector log(test);
    bool ok = false;
    {
        const DeviceBusyHold busy(device);
        ok = test.run();
    }
    QJsonObject fields{{"log", QJsonArray::fromStringList(log.lines)}, {"pass", test.passed()}};
    if (!ok) {
        fields.insert("failure", test.failure());
        QString detail = log.lines.join(" ");
        const CliExit exit = context.connection.failureExit(&detail);
        return report(context, CliResult::failure("rf ber", exit, detail, fields));
    }
    const uint32_t total = test.totalCount();
    const uint32_t errors = test.errorCount();
    fields.insert("total", qint64(total));
    fields.insert("errors", qint64(errors));
    fields.insert("berPercent", BerTest::berPercent(total, errors));
    return report(context, CliResult::success(
                               "rf ber", BerTest::resultLine(total, errors) + "\n" + test.resultSummaryLine(), fields));
}

CliExit RfCommand::kmod(const CliContext &context)
{
    KmodCalibration::Rate rate;
    KmodCalibration::rateFromName(context.request.arguments().at(0).toUpper(), &rate);
    QHID_Basic_Class *device = context.connection.device();
    KmodCalibration calibration(device);
    LogCollector log(calibration);
    bool ok = false;
    {
        const DeviceBusyHold busy(device);
        ok = calibration.run(rate);
    }
    QJsonObject fields{{"rate", KmodCalibration::rateName(rate)}, {"log", QJsonArray::fromStringList(log.lines)}};
    if (!ok) {
        QString detail = log.lines.join(" ");
        const CliExit exit = context.connection.failureExit(&detail);
        return report(context, CliResult::failure("rf kmod", exit, detail, fields));
    }
    const uint32_t code = calibration.lastCode();
    fields.insert("count", qint64(calibration.lastCount()));
    fields.insert("code", qint64(code));
    fields.insert("registers", QJsonObject{{"0x5a bit 0", qint64(code >> 8)}, {"0x5b", qint64(code & 0xFF)}});
    // The calibration's own last two lines: "KMOD calibration 2M OK." and its result line.
    return report(context, CliResult::success("rf kmod", log.lines.mid(log.lines.size() - 2).join("\n"), fields));
}

// SPDX-License-Identifier: Apache-2.0
#include "ChipCheckCommand.h"

#include "CliConnection.h"
#include "CliContext.h"
#include "CliOutput.h"
#include "CliRecording.h"
#include "CliRequest.h"
#include "CliResult.h"

#include "download/DownloadChecks.h"
#include "link/DeviceBusyHold.h"
#include "link/QHID_Basic_Class.h"
#include "records/JobRecordFacts.h"

#include <QJsonObject>

namespace {
// Used for refusals that happen before a job record exists.
CliExit report(const CliContext &context, const CliResult &result)
{
    context.output.result(result);
    return result.exit;
}
} // namespace

CliExit ChipCheckCommand::finish(const CliContext &context, JobRecord record, const CliResult &result,
                                 const QString &step)
{
    // The step names where the job stopped ("connect" when the chip would not open). An empty step
    // means the check itself produced the result, and that is passed as the final flag.
    return CliRecording::report(context, record, result, step, step.isEmpty());
}

CliExit ChipCheckCommand::run(const CliContext &context)
{
    const QString name = context.request.command()->name;
    // The link is checked before a record begins, so a refusal on another link leaves no job
    // record.
    if (context.connection.choice().link != LinkMode::SpiBridge)
        return report(context, CliResult::failure(name, CliExit::Usage,
                                                  tr("%1 runs over the SPI bridge only (--link spi)").arg(name)));
    // The record starts before the chip is opened, so a failed open is still recorded, under the
    // step "connect".
    const JobRecord record = JobRecordFacts::begin(name, context.connection.choice().link);
    QString reason;
    const CliExit opened = context.connection.openChip(&reason);
    if (opened != CliExit::Success)
        return finish(context, record, CliResult::failure(name, opened, reason), "connect");
    // "crc-check" selects crcCheck; any other name reaching here runs mbist.
    return finish(context, record, name == "crc-check" ? crcCheck(context) : mbist(context), QString());
}

CliResult ChipCheckCommand::crcCheck(const CliContext &context)
{
    QHID_Basic_Class *device = context.connection.device();
    DownloadChecks::CrcStatus crc;
    QString failure;
    {
        // The busy hold lasts only for the device read and is released before the result is built.
        const DeviceBusyHold busy(device);
        failure = DownloadChecks(device).readCrcCheck(&crc);
    }
    if (!failure.isEmpty()) {
        // failureExit picks the exit code from the failure and may rewrite the text it is given
        // through the pointer.
        const CliExit exit = context.connection.failureExit(&failure);
        return CliResult::failure("crc-check", exit, failure);
    }
    const QString allValue = DownloadChecks::allValueText(crc.flags).trimmed();
    const QJsonObject fields{
        {"done", crc.done()}, {"pass", crc.passed()}, {"flags", crc.flags}, {"allValue", allValue}};
    QString text = tr("CRC check: %1").arg(!crc.done() ? tr("not done") : crc.passed() ? tr("pass") : tr("fail"));
    // The all-value text is appended only when it is non-empty after trimming.
    if (!allValue.isEmpty())
        text += "; " + allValue;
    // crc.ok() alone decides success. A failure still carries the same text and fields, with exit
    // DeviceFailure.
    if (!crc.ok())
        return CliResult::failure("crc-check", CliExit::DeviceFailure, text, fields);
    return CliResult::success("crc-check", text, fields);
}

CliResult ChipCheckCommand::mbist(const CliContext &context)
{
    QHID_Basic_Class *device = context.connection.device();
    DownloadChecks::MbistStatus status;
    QString failure;
    {
        const DeviceBusyHold busy(device);
        // Only the raw bits are read; done, passed and failed below are all derived from
        // status.bits.
        failure = DownloadChecks(device).readMbistCheck(&status.bits);
    }
    if (!failure.isEmpty()) {
        const CliExit exit = context.connection.failureExit(&failure);
        return CliResult::failure("mbist", exit, failure);
    }
    const QJsonObject fields{
        {"done", status.done()}, {"pass", status.passed()}, {"fail", status.failed()}, {"status", status.bits}};
    const QString text = tr("MBIST: %1")
                             .arg(!status.done()    ? tr("not done")
                                  : status.passed() ? tr("pass")
                                                    : tr("fail"));
    // As for the CRC check, status.ok() decides between DeviceFailure and success, and the fields
    // are kept either way.
    if (!status.ok())
        return CliResult::failure("mbist", CliExit::DeviceFailure, text, fields);
    return CliResult::success("mbist", text, fields);
}

// SPDX-License-Identifier: Apache-2.0
#include "RegDiffCommand.h"

#include "CliConnection.h"
#include "CliContext.h"
#include "CliNumber.h"
#include "CliOutput.h"
#include "CliRequest.h"
#include "CliResult.h"
#include "RegFileCommand.h"

#include "regs/RegBank.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>

namespace {
// Every result of this command, success or failure, carries this name.
const QString Command = QStringLiteral("reg diff");

CliExit finish(const CliContext &context, const CliResult &result)
{
    context.output.result(result);
    return result.exit;
}

// A register named on only one side gets null for the other side in the JSON.
QJsonValue jsonValue(const std::optional<quint32> &value)
{
    return value ? QJsonValue(qint64(*value)) : QJsonValue();
}
} // namespace

CliExit RegDiffCommand::run(const CliContext &context)
{
    const QStringList &args = context.request.arguments();
    // The first argument is always the definition. After it comes either one dump, which is
    // compared with the chip, or two dumps, which are compared with each other.
    const QString definition = args.at(0);
    RegBank bank(definition);
    QString problem = RegFileCommand::checkDefinition(definition, bank);
    // The 32-bit read refusal only matters when the chip will be read, which is the two-argument
    // form.
    if (problem.isEmpty() && args.size() == 2 && bank.width() == RegWidth::Bits32)
        problem = context.connection.choice().refusesReads32();
    if (problem.isEmpty()) {
        // warnOrRefuse returns text only when it refuses; the "--strict:" prefix marks that
        // refusal.
        problem = RegFileCommand::warnOrRefuse(context, bank.definitionProblems(), definition);
        if (!problem.isEmpty())
            problem = tr("--strict: %1").arg(problem);
    }
    Side left;
    // With three arguments, the first dump is the left side. The last argument is always the right
    // side; in the two-argument form the chip becomes the left side.
    if (problem.isEmpty() && args.size() == 3)
        dumpSide(context, args.at(1), &left, &problem);
    Side right;
    if (problem.isEmpty())
        dumpSide(context, args.last(), &right, &problem);
    // Every check and dump read happens before the chip is opened, so any problem ends with a
    // usage exit and no device access.
    if (!problem.isEmpty())
        return finish(context, CliResult::failure(Command, CliExit::Usage, problem));
    if (args.size() == 2) {
        // The right side's keys are the register rows its dump named, so only those rows are read
        // from the chip.
        const CliExit read = chipSide(context, bank, right.values.keys().toVector(), &left);
        if (read != CliExit::Success)
            return read;
    }
    return report(context, bank, left, right);
}

// Each dump is read by a bank of its own, as "reg load" reads it.
bool RegDiffCommand::dumpSide(const CliContext &context, const QString &path, Side *side, QString *failure)
{
    // A fresh bank is built from the definition path for each dump, so values loaded from one dump
    // cannot show up in the other or in the chip's bank.
    RegBank dumpBank(context.request.arguments().at(0));
    QVector<int> rows;
    QVector<RegFileProblem> problems;
    if (!RegFileCommand::readDump(path, dumpBank, &rows, &problems, failure))
        return false;
    // A path of "-" is read from standard input and labelled that way in every message and field.
    side->label = path == "-" ? tr("standard input") : path;
    *failure = RegFileCommand::warnOrRefuse(context, problems, side->label);
    if (!failure->isEmpty()) {
        *failure = tr("--strict: %1").arg(*failure);
        return false;
    }
    // A dump that names no register of the definition is refused; otherwise the diff would compare
    // nothing and report no differences.
    if (rows.isEmpty()) {
        *failure = tr("dump file %1: no line names a register of %2").arg(side->label, dumpBank.path());
        return false;
    }
    side->values = RegCurrentValues::of(dumpBank, rows);
    return true;
}

// Only the registers the dump names are read.
CliExit RegDiffCommand::chipSide(const CliContext &context, RegBank &bank, const QVector<int> &rows, Side *side)
{
    QString reason;
    const CliExit opened = context.connection.open(&reason);
    if (opened != CliExit::Success)
        return finish(context, CliResult::failure(Command, opened, reason));
    // The bank's access must be bound to the open device before readRows() can reach the chip.
    bank.access().setDevice(context.connection.device());
    const RegSequenceResult read = bank.readRows(rows);
    if (!read.ok()) {
        // The detail names the first register whose read failed, together with the access
        // failure's message.
        QString detail =
            tr("reading register %1 failed: %2").arg(read.failedName, RegAccess::messageText(read.failure));
        const CliExit exit = context.connection.failureExit(&detail);
        return finish(context, CliResult::failure(Command, exit, detail));
    }
    side->label = tr("chip");
    side->values = RegCurrentValues::of(bank, rows);
    return CliExit::Success;
}

CliExit RegDiffCommand::report(const CliContext &context, const RegBank &bank, const Side &left, const Side &right)
{
    const int bits = regWidthBits(bank.width());
    const QVector<RegDiff::Difference> differences = RegDiff::compare(bank, left.values, right.values);
    QStringList lines;
    QJsonArray list;
    for (const RegDiff::Difference &difference : differences) {
        // Each differing register gets one line: its name and address, then the left label and
        // value, then the right label and value. Its differing fields follow on indented lines.
        lines << QString("%1 %2: %3 %4, %5 %6")
                     .arg(difference.name, CliNumber::hex(difference.address, 8), left.label,
                          valueText(difference.left, bits), right.label, valueText(difference.right, bits));
        QJsonArray fields;
        for (const RegDiff::FieldDifference &field : difference.fields) {
            lines << QString("  %1 [%2]: %3, %4")
                         .arg(field.name, field.bits, CliNumber::hex(field.left, 8), CliNumber::hex(field.right, 8));
            fields.append(QJsonObject{{"name", field.name},
                                      {"bits", field.bits},
                                      {"left", qint64(field.left)},
                                      {"right", qint64(field.right)}});
        }
        // Bits that no field covers are listed only when nonzero, in hex at the register's width.
        if (difference.otherBits != 0)
            lines << tr("  bits in no field: %1").arg(CliNumber::hex(difference.otherBits, bits));
        list.append(QJsonObject{{"name", difference.name},
                                {"address", qint64(difference.address)},
                                {"left", jsonValue(difference.left)},
                                {"right", jsonValue(difference.right)},
                                {"fields", fields},
                                {"otherBits", qint64(difference.otherBits)}});
    }
    // The compared count is the union of both sides' rows. For example, left rows {1,2,3} and
    // right rows {2,3,4} give 4 after sorting and removing duplicates.
    QVector<int> compared = left.values.keys().toVector() + right.values.keys().toVector();
    std::sort(compared.begin(), compared.end());
    compared.erase(std::unique(compared.begin(), compared.end()), compared.end());
    const QJsonObject fields{{"definition", bank.path()},
                             {"left", left.label},
                             {"right", right.label},
                             {"compared", compared.size()},
                             {"differences", list}};
    // When nothing differs, the command succeeds. Any difference ends as a DeviceFailure, with the
    // per-register lines printed first in text mode only.
    if (differences.isEmpty())
        return finish(
            context,
            CliResult::success(
                Command,
                tr("no differences between %1 and %2 (%3 registers)").arg(left.label, right.label).arg(compared.size()),
                fields));
    if (!context.output.isJson())
        context.output.plain(lines.join('\n'));
    return finish(context, CliResult::failure(Command, CliExit::DeviceFailure,
                                              tr("%1 of %2 registers differ between %3 and %4")
                                                  .arg(differences.size())
                                                  .arg(compared.size())
                                                  .arg(left.label, right.label),
                                              fields));
}

QString RegDiffCommand::valueText(const std::optional<quint32> &value, int bits)
{
    // A register that is missing on one side shows as "(not named)" instead of a hex value.
    return value ? CliNumber::hex(*value, bits) : tr("(not named)");
}

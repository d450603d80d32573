#include "RegFileCommand.h"

#include "CliConnection.h"
#include "CliContext.h"
#include "CliNumber.h"
#include "CliOutput.h"
#include "CliRequest.h"
#include "CliResult.h"

#include "regs/RegBank.h"
#include "regs/RegDefinitionFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QSaveFile>

namespace {
CliExit report(const CliContext &context, const CliResult &result)
{
    context.output.result(result);
    return result.exit;
}

QString fileProblem(const QString &what, const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QString("%1 %2: no such file").arg(what, path);
    if (!info.isFile())
        return QString("%1 %2: not a regular file").arg(what, path);
    if (!info.isReadable())
        return QString("%1 %2: cannot be read").arg(what, path);
    return QString();
}

QJsonObject registerJson(const QString &name, quint32 address, quint32 value, RegWidth width)
{
    return {{"name", name}, {"address", qint64(address)}, {"value", qint64(value)},
            {"hex", CliNumber::hex(value, regWidthBits(width))}};
}
} // namespace

QString RegFileCommand::checkDefinition(const QString &path, const RegBank &bank)
{
    const QString problem = fileProblem("definition file", path);
    if (!problem.isEmpty())
        return problem;
    if (QFileInfo(path).size() > RegDefinitionFile::maxFileSize)
        return QString("definition file %1: larger than %2 bytes").arg(path).arg(RegDefinitionFile::maxFileSize);
    if (bank.regType() == 0)
        return QString("definition file %1: its name says no register type (sfr, dig or ana)").arg(path);
    if (bank.count() == 0)
        return QString("definition file %1: no [Register0] group, so no registers").arg(path);
    return QString();
}

CliExit RegFileCommand::run(const CliContext &context)
{
    const QString name = context.request.command()->name;
    const QString definition = context.request.arguments().at(0);
    RegBank bank(definition);
    const QString problem = checkDefinition(definition, bank);
    if (!problem.isEmpty())
        return report(context, CliResult::failure(name, CliExit::Usage, problem));
    const QString refusal = name == "reg dump" && bank.width() == RegWidth::Bits32
                                    ? context.connection.choice().refusesReads32()
                                    : QString();
    if (!refusal.isEmpty())
        return report(context, CliResult::failure(name, CliExit::Usage, refusal));
    return name == "reg dump" ? dump(context, bank) : load(context, bank);
}

CliExit RegFileCommand::openDevice(const CliContext &context, RegBank &bank)
{
    QString reason;
    const bool writes = context.request.command()->name == "reg load";
    const CliExit opened = writes ? context.connection.openChip(&reason) : context.connection.open(&reason);
    if (opened != CliExit::Success)
        return report(context, CliResult::failure(context.request.command()->name, opened, reason));
    bank.access().setDevice(context.connection.device());
    return CliExit::Success;
}

// The dump file is written only once every register has been read, and
// replaced as a whole: a failed dump leaves no half-written file behind.
CliExit RegFileCommand::dump(const CliContext &context, RegBank &bank)
{
    const QString out = context.request.arguments().value(1);
    if (const CliExit opened = openDevice(context, bank); opened != CliExit::Success)
        return opened;
    const RegSequenceResult read = bank.readAll();
    if (!read.ok()) {
        QString detail = QString("reading register %1 failed: %2")
                             .arg(read.failedName, RegAccess::messageText(read.failure));
        const CliExit exit = context.connection.failureExit(&detail);
        return report(context, CliResult::failure("reg dump", exit, detail));
    }
    QBuffer text;
    text.open(QIODevice::WriteOnly | QIODevice::Text);
    bank.dump(text);
    QJsonArray registers;
    for (int row = 0; row < bank.count(); ++row)
        registers.append(registerJson(bank.entry(row).name, bank.details(row).address(), bank.record(row)->current,
                                      bank.width()));
    QJsonObject fields{{"definition", bank.path()}, {"registers", registers}};
    if (out.isEmpty() || out == "-") {
        if (context.output.isJson())
            return report(context, CliResult::success("reg dump", QString(), fields));
        return report(context, CliResult::success("reg dump", QString::fromLocal8Bit(text.data()).trimmed(), fields));
    }
    QSaveFile file(out);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data()) != text.data().size() || !file.commit())
        return report(context, CliResult::failure("reg dump", CliExit::Usage,
                                                  QString("dump file %1: cannot be written (%2)").arg(out, file.errorString()),
                                                  fields));
    fields.insert("out", out);
    return report(context, CliResult::success("reg dump", QString("%1 registers dumped to %2").arg(bank.count()).arg(out),
                                              fields));
}

CliExit RegFileCommand::load(const CliContext &context, RegBank &bank)
{
    const QString dumpPath = context.request.arguments().at(1);
    QString problem = fileProblem("dump file", dumpPath);
    QFile dumpFile(dumpPath);
    if (problem.isEmpty() && !dumpFile.open(QIODevice::ReadOnly))
        problem = QString("dump file %1: cannot be read (%2)").arg(dumpPath, dumpFile.errorString());
    QVector<int> rows;
    if (problem.isEmpty()) {
        rows = bank.load(dumpFile);
        if (rows.isEmpty())
            problem = QString("dump file %1: no line names a register of %2").arg(dumpPath, bank.path());
    }
    if (!problem.isEmpty())
        return report(context, CliResult::failure("reg load", CliExit::Usage, problem));

    QJsonArray registers;
    QStringList lines;
    for (int row : rows) {
        const RegDetails details = bank.details(row);
        const quint32 value = RegBank::composedValue(details, bank.record(row)->current, bank.width());
        registers.append(registerJson(bank.entry(row).name, details.address(), value, bank.width()));
        lines << QString("%1 = %2").arg(bank.entry(row).name, CliNumber::hex(value, regWidthBits(bank.width())));
    }
    const bool dryRun = context.request.isSet("dry-run");
    QJsonObject fields{{"definition", bank.path()}, {"dump", dumpPath}, {"registers", registers},
                       {"dryRun", dryRun}};
    if (dryRun)
        return report(context, CliResult::success("reg load", "would write: " + lines.join(", "), fields));
    if (const CliExit opened = openDevice(context, bank); opened != CliExit::Success)
        return opened;
    const RegSequenceResult written = bank.writeRows(rows);
    if (!written.ok()) {
        QString detail = QString("writing register %1 failed: %2")
                             .arg(written.failedName, RegAccess::messageText(written.failure));
        const CliExit exit = context.connection.failureExit(&detail);
        return report(context, CliResult::failure("reg load", exit, detail, fields));
    }
    return report(context, CliResult::success("reg load", QString("%1 registers written").arg(rows.size()), fields));
}

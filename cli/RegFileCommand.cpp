// SPDX-License-Identifier: Apache-2.0
#include "RegFileCommand.h"

#include "CliConnection.h"
#include "CliContext.h"
#include "CliNumber.h"
#include "CliOutput.h"
#include "CliRequest.h"
#include "CliResult.h"

#include "files/SafeFileWriter.h"
#include "files/TextFileReader.h"
#include "regs/RegBank.h"
#include "regs/RegDefinitionFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

namespace {
// Prints the result and returns its exit code; every command here ends through it.
CliExit report(const CliContext &context, const CliResult &result)
{
    context.output.result(result);
    return result.exit;
}

// Checks in order that the path exists, is a regular file and is readable, and returns the text of
// the first failure, e.g. "not a regular file" for a directory; an empty string means the file
// passed all three.
QString fileProblem(const QString &what, const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return RegFileCommand::tr("%1 %2: no such file").arg(what, path);
    if (!info.isFile())
        return RegFileCommand::tr("%1 %2: not a regular file").arg(what, path);
    if (!info.isReadable())
        return RegFileCommand::tr("%1 %2: cannot be read").arg(what, path);
    return QString();
}

// One text line per problem, each rendered by the problem itself together with the file it belongs
// to.
QStringList problemLines(const QVector<RegFileProblem> &problems, const QString &file)
{
    QStringList lines;
    for (const RegFileProblem &problem : problems)
        lines << problem.toText(file);
    return lines;
}

// The JSON form of the same problems: line number and text, without the file name, which the
// callers put in their own fields.
QJsonArray problemsJson(const QVector<RegFileProblem> &problems)
{
    QJsonArray list;
    for (const RegFileProblem &problem : problems)
        list.append(QJsonObject{{"line", problem.line}, {"problem", problem.text}});
    return list;
}

// Address and value are widened to qint64 so the whole unsigned 32-bit range, up to 0xFFFFFFFF,
// appears as a positive JSON number; the hex text is formatted for the bank's width in bits.
QJsonObject registerJson(const QString &name, quint32 address, quint32 value, RegWidth width)
{
    return {{"name", name},
            {"address", qint64(address)},
            {"value", qint64(value)},
            {"hex", CliNumber::hex(value, regWidthBits(width))}};
}
} // namespace

// The checks stop at the first failure: a usable file, the size limit, a non-zero register type in
// the bank, and a [Register0] group; the bank is already built from this path, so these only judge
// what it read.
QString RegFileCommand::checkDefinition(const QString &path, const RegBank &bank)
{
    const QString problem = fileProblem(RegFileCommand::tr("definition file"), path);
    if (!problem.isEmpty())
        return problem;
    if (QFileInfo(path).size() > RegDefinitionFile::maxFileSize)
        return tr("definition file %1: larger than %2 bytes").arg(path).arg(RegDefinitionFile::maxFileSize);
    if (bank.regType() == 0)
        return tr("definition file %1: its name says no register type (sfr, dig or ana)").arg(path);
    if (!bank.definition().groups().contains("Register0"))
        return tr("definition file %1: no [Register0] group, so no registers").arg(path);
    return QString();
}

// With --strict nothing is printed, and all problem lines come back joined by newlines for the
// caller to refuse with; otherwise each line is printed as a warning and the empty result lets the
// caller carry on.
QString RegFileCommand::warnOrRefuse(const CliContext &context, const QVector<RegFileProblem> &problems,
                                     const QString &file)
{
    const QStringList lines = problemLines(problems, file);
    if (context.request.isSet("strict"))
        return lines.join("\n");
    for (const QString &line : lines)
        context.output.warning(line);
    return QString();
}

// reg check is handed off first because it judges the definition itself and reports its problems
// as the result; dump and load first need checkDefinition to pass, then the 32-bit refusal for
// dump, then warnOrRefuse.
CliExit RegFileCommand::run(const CliContext &context)
{
    const QString name = context.request.command()->name;
    const QString definition = context.request.arguments().at(0);
    RegBank bank(definition);
    if (name == "reg check")
        return check(context, bank);
    const QString problem = checkDefinition(definition, bank);
    if (!problem.isEmpty())
        return report(context, CliResult::failure(name, CliExit::Usage, problem));
    // Only reg dump of a 32-bit bank asks the connection; in every other case the refusal stays
    // empty.
    const QString refusal = name == "reg dump" && bank.width() == RegWidth::Bits32
                                ? context.connection.choice().refusesReads32()
                                : QString();
    if (!refusal.isEmpty())
        return report(context, CliResult::failure(name, CliExit::Usage, refusal));
    const QString refused = warnOrRefuse(context, bank.definitionProblems(), definition);
    if (!refused.isEmpty())
        return report(context, CliResult::failure(name, CliExit::Usage, tr("--strict: %1").arg(refused)));
    // Any command other than reg check and reg dump that reaches this line is handled as reg load.
    return name == "reg dump" ? dump(context, bank) : load(context, bank);
}

// Only a file that cannot be read at all is a usage error; what it holds
// is the result.
CliExit RegFileCommand::check(const CliContext &context, const RegBank &bank)
{
    const QString path = bank.path();
    QString unusable = fileProblem(RegFileCommand::tr("definition file"), path);
    if (unusable.isEmpty() && QFileInfo(path).size() > RegDefinitionFile::maxFileSize)
        unusable = tr("definition file %1: larger than %2 bytes").arg(path).arg(RegDefinitionFile::maxFileSize);
    if (!unusable.isEmpty())
        return report(context, CliResult::failure("reg check", CliExit::Usage, unusable));
    // The register count goes into the fields whether or not problems were found.
    const QVector<RegFileProblem> problems = bank.checkProblems();
    const QJsonObject fields{{"definition", path}, {"registers", bank.count()}, {"problems", problemsJson(problems)}};
    if (problems.isEmpty())
        return report(
            context,
            CliResult::success("reg check", tr("%1: %2 registers, no problems").arg(path).arg(bank.count()), fields));
    // In plain mode the problem lines are printed before the summary; with --json they already
    // travel in the "problems" field.
    if (!context.output.isJson())
        context.output.plain(problemLines(problems, path).join('\n'));
    // Problems found are a failed check with the DeviceFailure exit, while Usage is kept for a
    // file that cannot be read at all.
    return report(context, CliResult::failure("reg check", CliExit::DeviceFailure,
                                              tr("%1 problems in %2").arg(problems.size()).arg(path), fields));
}

// reg load opens with openChip and every other caller with open; on success the device is handed
// to the bank's access so that its reads and writes reach the chip.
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
// replaced as a whole: a failed dump leaves the old file as it was.
CliExit RegFileCommand::dump(const CliContext &context, RegBank &bank)
{
    const QString out = context.request.arguments().value(1);
    const bool toStandardOutput = out.isEmpty() || out == "-";
    // The same-file check comes before the device is opened, so this usage error never touches the
    // chip.
    if (!toStandardOutput && SafeFileWriter::isSameFile(out, bank.path()))
        return report(context, CliResult::failure("reg dump", CliExit::Usage,
                                                  tr("dump file %1 is the definition file itself").arg(out)));
    if (const CliExit opened = openDevice(context, bank); opened != CliExit::Success)
        return opened;
    // A failed read names the register that failed, and returns before any file is touched.
    const RegSequenceResult read = bank.readAll();
    if (!read.ok()) {
        QString detail =
            tr("reading register %1 failed: %2").arg(read.failedName, RegAccess::messageText(read.failure));
        const CliExit exit = context.connection.failureExit(&detail);
        return report(context, CliResult::failure("reg dump", exit, detail));
    }
    // The dump text is built in memory in text mode, so it can be printed or written out as one
    // whole file.
    QBuffer text;
    text.open(QIODevice::WriteOnly | QIODevice::Text);
    bank.dump(text);
    QJsonArray registers;
    // The JSON list takes each row's current value from the records just read, with its name and
    // address.
    for (int row = 0; row < bank.count(); ++row)
        registers.append(
            registerJson(bank.entry(row).name, bank.details(row).address(), bank.record(row)->current, bank.width()));
    QJsonObject fields{{"definition", bank.path()}, {"registers", registers}};
    if (toStandardOutput) {
        if (context.output.isJson())
            return report(context, CliResult::success("reg dump", QString(), fields));
        // Plain output shows the dump text without surrounding whitespace; JSON output carries
        // only the register list.
        return report(context, CliResult::success("reg dump", QString::fromLocal8Bit(text.data()).trimmed(), fields));
    }
    QString failure;
    // SafeFileWriter replaces the file as a whole, so on failure the old dump stays and the
    // message says so.
    if (!SafeFileWriter::writeFile(out, text.data(), &failure))
        return report(context, CliResult::failure("reg dump", CliExit::Usage,
                                                  tr("dump file %1; nothing was replaced").arg(failure), fields));
    fields.insert("out", out);
    return report(context,
                  CliResult::success("reg dump", tr("%1 registers dumped to %2").arg(bank.count()).arg(out), fields));
}

CliExit RegFileCommand::load(const CliContext &context, RegBank &bank)
{
    // The dump path is the second argument; "-" reads standard input.
    const QString dumpPath = context.request.arguments().at(1);
    QVector<int> rows;
    QVector<RegFileProblem> problems;
    QString problem;
    // The same steps as the export's --from-dump: a failed read, a --strict refusal, or a dump
    // naming no register all end as a usage error.
    if (readDump(dumpPath, bank, &rows, &problems, &problem)) {
        problem = warnOrRefuse(context, problems, dumpPath == "-" ? tr("standard input") : dumpPath);
        if (!problem.isEmpty())
            problem = tr("--strict: %1").arg(problem);
        else if (rows.isEmpty())
            problem = tr("dump file %1: no line names a register of %2").arg(dumpPath, bank.path());
    }
    if (!problem.isEmpty())
        return report(context, CliResult::failure("reg load", CliExit::Usage, problem));

    // The preview lines and JSON list show, for each row the dump named, the value composed from
    // the row's details and current record at the bank's width.
    QJsonArray registers;
    QStringList lines;
    for (int row : rows) {
        const RegDetails details = bank.details(row);
        const quint32 value = RegBank::composedValue(details, bank.record(row)->current, bank.width());
        registers.append(registerJson(bank.entry(row).name, details.address(), value, bank.width()));
        lines << QString("%1 = %2").arg(bank.entry(row).name, CliNumber::hex(value, regWidthBits(bank.width())));
    }
    // --dry-run reports what would be written and returns before the device is opened, so the chip
    // is never touched.
    const bool dryRun = context.request.isSet("dry-run");
    QJsonObject fields{{"definition", bank.path()}, {"dump", dumpPath}, {"registers", registers}, {"dryRun", dryRun}};
    if (dryRun)
        return report(context, CliResult::success("reg load", tr("would write: %1").arg(lines.join(", ")), fields));
    // The device is opened only after the dump passed every check, so a refused dump leaves the
    // chip as it was.
    if (const CliExit opened = openDevice(context, bank); opened != CliExit::Success)
        return opened;
    // Only the rows the dump named are written, in the order bank.load returned them.
    const RegSequenceResult written = bank.writeRows(rows);
    if (!written.ok()) {
        QString detail =
            tr("writing register %1 failed: %2").arg(written.failedName, RegAccess::messageText(written.failure));
        const CliExit exit = context.connection.failureExit(&detail);
        // The failure keeps the fields, so JSON output still lists the registers that were meant
        // to be written.
        return report(context, CliResult::failure("reg load", exit, detail, fields));
    }
    return report(context, CliResult::success("reg load", tr("%1 registers written").arg(rows.size()), fields));
}

// The whole dump is read before anything is written; a value that is not a
// number or does not fit refuses it, naming the line.
bool RegFileCommand::readDump(const QString &path, RegBank &bank, QVector<int> *rows, QVector<RegFileProblem> *problems,
                              QString *failure)
{
    // "-" selects standard input, which has no path whose existence can be checked.
    const bool standardInput = path == "-";
    const QString name = standardInput ? tr("standard input") : path;
    TextFileReader reader;
    if (!standardInput && !QFileInfo::exists(path)) {
        *failure = tr("dump file %1: no such file").arg(path);
        return false;
    }
    const bool opened = standardInput ? reader.openStandardInput() : reader.open(path);
    // bytes is empty when opening or reading failed, and the reader's errorString gives the
    // reason.
    const std::optional<QByteArray> bytes = opened ? reader.readAll() : std::nullopt;
    if (!bytes) {
        *failure = tr("dump file %1: %2").arg(name, reader.errorString());
        return false;
    }
    QBuffer buffer;
    buffer.setData(*bytes);
    buffer.open(QIODevice::ReadOnly | QIODevice::Text);
    *rows = bank.load(buffer, problems);
    QStringList refused;
    // Only problems marked badValue refuse the dump; the rest go back to the caller to be warned
    // about or refused under --strict.
    for (const RegFileProblem &problem : *problems) {
        if (problem.badValue)
            refused << problem.toText(name);
    }
    if (refused.isEmpty())
        return true;
    *failure = tr("dump file refused, nothing written:\n%1").arg(refused.join('\n'));
    return false;
}

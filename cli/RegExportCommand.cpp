// SPDX-License-Identifier: Apache-2.0
#include "RegExportCommand.h"

#include "CliConnection.h"
#include "CliContext.h"
#include "CliOutput.h"
#include "CliRequest.h"
#include "CliResult.h"
#include "RegFileCommand.h"

#include "files/SafeFileWriter.h"
#include "link/QHID_Basic_Class.h"
#include "regs/RegBank.h"

#include <QJsonObject>

namespace {
// The command name used in every result this file reports.
const QString Command = QStringLiteral("reg export");

// Prints the result through the output and hands back its exit code, so every early return in this
// file both reports and ends in one call.
CliExit finish(const CliContext &context, const CliResult &result)
{
    context.output.result(result);
    return result.exit;
}
} // namespace

// Validates the request, then fills the bank's values, then renders and writes the export; a
// failure at any step returns at once, so nothing is written for a request that failed earlier.
CliExit RegExportCommand::run(const CliContext &context)
{
    const QString definition = context.request.arguments().at(0);
    RegBank bank(definition);
    const QString problem = checkRequest(context, bank);
    if (!problem.isEmpty())
        return finish(context, CliResult::failure(Command, CliExit::Usage, problem));
    // Without --from-chip or --from-dump the export carries the defaults under this origin text;
    // takeValues replaces the text when the values come from elsewhere.
    RegExport::Origin origin{"the definition file's defaults", std::nullopt};
    if (const CliExit taken = takeValues(context, bank, &origin); taken != CliExit::Success)
        return taken;
    // checkRequest has already refused a missing or unknown --format, so the optional returned
    // here always holds a value.
    const RegExport::Format format = *RegExport::formatNamed(context.request.value("format"));
    return writeOut(context, bank, RegExport::write(bank, format, origin));
}

// The checks stop at the first failure and return its text; an empty string means the request can
// go ahead.
QString RegExportCommand::checkRequest(const CliContext &context, const RegBank &bank)
{
    const CliRequest &request = context.request;
    if (!request.isSet("format"))
        return tr("--format c|json|csv is missing");
    if (!RegExport::formatNamed(request.value("format")))
        return tr("--format takes c, json or csv, not \"%1\"").arg(request.value("format"));
    if (request.isSet("from-chip") && request.isSet("from-dump"))
        return tr("--from-chip and --from-dump exclude each other");
    const QString out = request.arguments().value(1);
    // An OUT naming the definition file is refused before anything is read, so an export cannot
    // overwrite the file it was built from; an empty OUT or "-" means standard output.
    if (!out.isEmpty() && out != "-" && SafeFileWriter::isSameFile(out, bank.path()))
        return tr("export file %1 is the definition file itself").arg(out);
    QString problem = RegFileCommand::checkDefinition(bank.path(), bank);
    // A 32-bit bank read from the chip is refused when the chosen connection refuses 32-bit reads,
    // with the connection's own reason.
    if (problem.isEmpty() && request.isSet("from-chip") && bank.width() == RegWidth::Bits32)
        problem = context.connection.choice().refusesReads32();
    if (problem.isEmpty()) {
        // Definition problems become warnings, or under --strict the refusal text, prefixed so the
        // user sees which option caused it.
        problem = RegFileCommand::warnOrRefuse(context, bank.definitionProblems(), bank.path());
        if (!problem.isEmpty())
            problem = tr("--strict: %1").arg(problem);
    }
    return problem;
}

CliExit RegExportCommand::takeValues(const CliContext &context, RegBank &bank, RegExport::Origin *origin)
{
    // checkRequest made --from-chip and --from-dump exclude each other, so at most one of the two
    // branches applies.
    if (context.request.isSet("from-chip"))
        return readChip(context, bank, origin);
    if (!context.request.isSet("from-dump"))
        return CliExit::Success;
    const QString dumpPath = context.request.value("from-dump");
    const QString name = dumpPath == "-" ? tr("standard input") : dumpPath;
    QVector<int> rows;
    QVector<RegFileProblem> problems;
    QString problem;
    // readDump fails and sets problem on a missing or unreadable file or a value that does not
    // fit; on success its other problems are warned about or refused, and a dump matching no
    // register is refused too.
    if (RegFileCommand::readDump(dumpPath, bank, &rows, &problems, &problem)) {
        problem = RegFileCommand::warnOrRefuse(context, problems, name);
        if (!problem.isEmpty())
            problem = tr("--strict: %1").arg(problem);
        else if (rows.isEmpty())
            problem = tr("dump file %1: no line names a register of %2").arg(name, bank.path());
    }
    if (!problem.isEmpty())
        return finish(context, CliResult::failure(Command, CliExit::Usage, problem));
    // The origin is written into the exported file, which stays English.
    const QString fileName = dumpPath == "-" ? QString("standard input") : dumpPath;
    origin->values = QString("dump file %1 (defaults where it names no register)").arg(fileName);
    return CliExit::Success;
}

// Nothing is exported unless every register was read.
CliExit RegExportCommand::readChip(const CliContext &context, RegBank &bank, RegExport::Origin *origin)
{
    QString reason;
    const CliExit opened = context.connection.openChip(&reason);
    if (opened != CliExit::Success)
        return finish(context, CliResult::failure(Command, opened, reason));
    // The bank reads through its access object, which needs the opened device before readAll.
    bank.access().setDevice(context.connection.device());
    const RegSequenceResult read = bank.readAll();
    if (!read.ok()) {
        QString detail =
            tr("reading register %1 failed: %2").arg(read.failedName, RegAccess::messageText(read.failure));
        // failureExit picks the exit code for this failure and may amend the detail text that is
        // reported.
        const CliExit exit = context.connection.failureExit(&detail);
        return finish(context, CliResult::failure(Command, exit, detail));
    }
    // The chip id only adds to the origin: if it cannot be read, the export still goes ahead
    // without it.
    uint16_t id = 0;
    if (context.connection.device()->readChipId(&id))
        origin->chipIdRead = id;
    origin->values = "read from the chip";
    return CliExit::Success;
}

CliExit RegExportCommand::writeOut(const CliContext &context, const RegBank &bank, const QByteArray &content)
{
    const QString out = context.request.arguments().value(1);
    QJsonObject fields{{"definition", bank.path()}, {"format", context.request.value("format")}};
    // An empty OUT or "-" prints the content; with --json it travels inside the result object as
    // the "content" field instead of as raw text.
    if (out.isEmpty() || out == "-") {
        if (context.output.isJson()) {
            fields.insert("content", QString::fromUtf8(content));
            return finish(context, CliResult::success(Command, QString(), fields));
        }
        // At most one trailing newline is chopped, so content of two lines ending in a newline
        // prints as those two lines with no blank line after them.
        context.output.plain(QString::fromUtf8(content).chopped(content.endsWith('\n') ? 1 : 0));
        return finish(context, CliResult::success(Command, QString(), fields));
    }
    QString failure;
    // SafeFileWriter reports why it failed, and the message adds that the existing file was left
    // as it was.
    if (!SafeFileWriter::writeFile(out, content, &failure))
        return finish(context, CliResult::failure(Command, CliExit::Usage,
                                                  tr("export file %1; nothing was replaced").arg(failure), fields));
    // "out" is added to the fields only after a successful write, so a failed result never names a
    // file as written.
    fields.insert("out", out);
    return finish(context,
                  CliResult::success(Command, tr("%1 registers exported to %2").arg(bank.count()).arg(out), fields));
}

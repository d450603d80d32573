// SPDX-License-Identifier: Apache-2.0
#include "BatchCommand.h"

#include "CliContext.h"
#include "CliInterrupt.h"
#include "CliOutput.h"
#include "CliRequest.h"
#include "CliResult.h"
#include "CliRunner.h"

#include "files/TextFileReader.h"

#include <QFileInfo>
#include <QProcess>

namespace {
// Reports a usage failure under the name "batch" and returns CliExit::Usage; it is used only for
// problems found before any line has run.
CliExit refuse(const CliContext &context, const QString &problem)
{
    context.output.result(CliResult::failure("batch", CliExit::Usage, problem));
    return CliExit::Usage;
}
} // namespace

CliExit BatchCommand::run(const CliContext &context)
{
    // With no argument the path is "-", so a bare "batch" reads standard input just as "batch -"
    // does.
    const QString path = context.request.arguments().value(0, "-");
    const bool standardInput = path == "-";
    TextFileReader in;
    // The existence check comes first so that a missing file gets its own message instead of the
    // reader's error text.
    if (!standardInput && !QFileInfo::exists(path))
        return refuse(context, tr("cannot read batch file %1: no such file").arg(path));
    if (!(standardInput ? in.openStandardInput() : in.open(path)))
        return refuse(context, tr("cannot read batch file %1: %2").arg(path, in.errorString()));
    // This is set before any line runs, so every command of the batch answers on exactly one
    // output line.
    context.output.setOneLinePerResult(true);
    return runLines(context, in, standardInput ? tr("standard input") : path, standardInput);
}

// Lines run as they arrive, so a batch fed through a pipe answers each
// line before the next is written.
CliExit BatchCommand::runLines(const CliContext &context, TextFileReader &in, const QString &source, bool standardInput)
{
    const bool keepGoing = context.request.isSet("keep-going");
    // It stays Success until a line fails. The batch's exit is the first failure's code, even when
    // later lines fail with other codes.
    CliExit firstFailure = CliExit::Success;
    // After a signal no further line starts.
    while (CliInterrupt::caughtSignal() == 0) {
        // An empty optional means the input ended or the read failed; in.failed() after the loop
        // tells the two apart.
        const std::optional<QByteArray> bytes = in.readLine();
        if (!bytes)
            break;
        const QString line = QString::fromUtf8(*bytes).trimmed();
        // The line is trimmed first, so an indented "#" line is skipped as well. Skipped lines
        // produce no output.
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        context.output.setBatchLine(source, in.lineNumber());
        const CliExit exit = runLine(context, line, standardInput);
        // The batch line is cleared after each command, so the read-failure report below carries
        // no stale line number.
        context.output.setBatchLine(QString(), 0);
        if (exit == CliExit::Success)
            continue;
        if (firstFailure == CliExit::Success)
            firstFailure = exit;
        // Without --keep-going the rest of the input is never read.
        if (!keepGoing)
            return firstFailure;
    }
    if (in.failed()) {
        context.output.result(CliResult::failure("batch", CliExit::Usage,
                                                 tr("%1: %2; the rest is not run").arg(source, in.errorString())));
        // If every line succeeded, the read failure gives Usage. If a line already failed with,
        // say, DeviceFailure under --keep-going, that code is kept.
        return firstFailure == CliExit::Success ? CliExit::Usage : firstFailure;
    }
    return firstFailure;
}

CliExit BatchCommand::runLine(const CliContext &context, const QString &line, bool standardInput)
{
    // QProcess::splitCommand splits the line into words by its quoting rules, as a shell command
    // line would be split.
    const CliRequest request = CliRequest::parse(QProcess::splitCommand(line), true);
    QString problem;
    if (!request.isValid())
        problem = request.errorText();
    else if (request.wantsHelp())
        problem = tr("--help is not a batch command");
    else if (request.wantsVersion())
        problem = tr("--version is not a batch command");
    else if (request.command()->name == "batch")
        problem = tr("a batch cannot run another batch");
    else if (standardInput && request.command()->name == "reg load" && request.arguments().value(1) == "-")
        problem = tr("\"-\" would read standard input, which holds this batch");
    if (!problem.isEmpty()) {
        // The failure is named by the line's own text, since a line that did not parse has no
        // command name.
        context.output.result(CliResult::failure(line, CliExit::Usage, problem));
        return CliExit::Usage;
    }
    // Only the request changes from line to line. The connection, output, simulation and recording
    // are the outer run's, so all lines share one connection.
    const CliContext lineContext{request, context.connection, context.output, context.simulation, context.recording};
    return CliRunner::run(lineContext);
}

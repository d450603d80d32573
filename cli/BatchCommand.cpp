#include "BatchCommand.h"

#include "CliContext.h"
#include "CliInterrupt.h"
#include "CliOutput.h"
#include "CliRequest.h"
#include "CliResult.h"
#include "CliRunner.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>

CliExit BatchCommand::run(const CliContext &context)
{
    const QString path = context.request.arguments().value(0, "-");
    QFile in;
    bool opened = false;
    if (path == "-") {
        opened = in.open(stdin, QIODevice::ReadOnly | QIODevice::Text);
    } else {
        in.setFileName(path);
        opened = QFileInfo(path).isFile() && in.open(QIODevice::ReadOnly | QIODevice::Text);
    }
    if (!opened) {
        const QString problem = QFileInfo::exists(path) ? in.errorString() : QString("no such file");
        context.output.result(CliResult::failure("batch", CliExit::Usage,
                                                 QString("cannot read batch file %1: %2").arg(path, problem)));
        return CliExit::Usage;
    }
    context.output.setOneLinePerResult(true);
    return runLines(context, in, path == "-" ? QString("standard input") : path);
}

CliExit BatchCommand::runLines(const CliContext &context, QIODevice &in, const QString &source)
{
    const bool keepGoing = context.request.isSet("keep-going");
    CliExit firstFailure = CliExit::Success;
    int number = 0;
    // After a signal no further line starts.
    while (!in.atEnd() && CliInterrupt::caughtSignal() == 0) {
        const QString line = QString::fromUtf8(in.readLine()).trimmed();
        ++number;
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const CliExit exit = runLine(context, line, number, source);
        if (exit == CliExit::Success)
            continue;
        if (firstFailure == CliExit::Success)
            firstFailure = exit;
        if (!keepGoing)
            break;
    }
    return firstFailure;
}

CliExit BatchCommand::runLine(const CliContext &context, const QString &line, int number, const QString &source)
{
    const CliRequest request = CliRequest::parse(QProcess::splitCommand(line), true);
    QString problem;
    if (!request.isValid())
        problem = request.errorText();
    else if (request.wantsHelp())
        problem = "--help is not a batch command";
    else if (request.command()->name == "batch")
        problem = "a batch cannot run another batch";
    if (!problem.isEmpty()) {
        context.output.result(CliResult::failure(line, CliExit::Usage,
                                                 QString("%1 line %2: %3").arg(source).arg(number).arg(problem)));
        return CliExit::Usage;
    }
    const CliContext lineContext{request, context.connection, context.output, context.simulation};
    return CliRunner::run(lineContext);
}

#include "CliProcess.h"

#include <QJsonDocument>
#include <QProcess>

namespace {
// Generous: a loaded machine may run several test suites at once.
constexpr int FinishLimitMs = 120000;
} // namespace

QList<QJsonObject> CliRun::jsonLines() const
{
    QList<QJsonObject> objects;
    for (const QByteArray &line : out.split('\n')) {
        if (!line.trimmed().isEmpty())
            objects << QJsonDocument::fromJson(line).object();
    }
    return objects;
}

QString CliProcess::program()
{
    return TARNLINK_CLI_PATH;
}

CliRun CliProcess::run(const QStringList &arguments, const QByteArray &input, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program(), arguments);
    CliRun result;
    if (!process.waitForStarted(FinishLimitMs))
        return result;
    process.write(input);
    process.closeWriteChannel();
    result.finished = process.waitForFinished(FinishLimitMs) && process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

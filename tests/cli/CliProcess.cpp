// SPDX-License-Identifier: Apache-2.0
#include "CliProcess.h"

#include <QJsonDocument>
#include <QProcess>

#ifndef Q_OS_WIN
#include <csignal>
#include <sys/resource.h>
#endif

namespace {
// The tests read English, also when run by hand in a Chinese session: the
// locale is set for this process and the programs it starts (a run that
// wants another language passes its own environment).
[[maybe_unused]] const bool EnglishRuns = [] {
    qputenv("LC_ALL", "C.UTF-8");
    qunsetenv("LANGUAGE");
    // On Windows Qt logs to the debugger unless the program has a console;
    // the tests read the tool's log on its standard error, as on Linux.
    qputenv("QT_FORCE_STDERR_LOGGING", "1");
    return true;
}();

// Generous: a loaded machine may run several test suites at once.
constexpr int FinishLimitMs = 120000;

#ifndef Q_OS_WIN
class LimitedProcess : public QProcess
{
public:
    explicit LimitedProcess(qint64 bytes) : bytes(bytes) {}

protected:
    void setupChildProcess() override
    {
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = rlim_t(bytes);
        setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_IGN);
    }

private:
    qint64 bytes;
};
#endif

CliRun runProcess(QProcess &process, const QStringList &arguments, const QByteArray &input)
{
    process.start(CliProcess::program(), arguments);
    CliRun result;
    if (!process.waitForStarted(FinishLimitMs)) {
        qWarning("%s did not start: %s", qPrintable(CliProcess::program()), qPrintable(process.errorString()));
        return result;
    }
    process.write(input);
    process.closeWriteChannel();
    result.finished = process.waitForFinished(FinishLimitMs) && process.exitStatus() == QProcess::NormalExit;
    if (!result.finished)
        qWarning("%s did not finish: %s", qPrintable(CliProcess::program()), qPrintable(process.errorString()));
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
#ifdef Q_OS_WIN
    // Text ends its lines with CR LF on Windows; the suites compare lines.
    result.out.replace("\r\n", "\n");
    result.err.replace("\r\n", "\n");
#endif
    return result;
}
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

QStringList CliRun::errorLines() const
{
    QStringList lines;
    for (const QString &line : errText().split('\n')) {
        if (line.startsWith("tarnlink-cli: "))
            lines << line;
    }
    return lines;
}

QString CliProcess::program()
{
    return QStringLiteral(TARNLINK_CLI_PATH);
}

QString CliProcess::fixture(const QString &name)
{
    return QStringLiteral(CLI_FIXTURES "/") + name;
}

CliRun CliProcess::run(const QStringList &arguments, const QByteArray &input, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    return runProcess(process, arguments, input);
}

CliRun CliProcess::runWithFileSizeLimit(const QStringList &arguments, qint64 bytes)
{
#ifdef Q_OS_WIN
    Q_UNUSED(arguments)
    Q_UNUSED(bytes)
    qFatal("runWithFileSizeLimit: not available on Windows; skip with SKIP_WITHOUT_FILE_SIZE_LIMIT() first");
#else
    LimitedProcess process(bytes);
    return runProcess(process, arguments, QByteArray());
#endif
}

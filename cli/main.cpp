// SPDX-License-Identifier: Apache-2.0
#include "CliApp.h"
#include "CliInterrupt.h"
#include "CliLanguage.h"
#include "CliLog.h"
#include "CliOutput.h"
#include "CliStream.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
// Output that never reached standard output (a full disk, a closed pipe)
// is a failure, found by the last flush and the close.
int checkedStandardOutput(int exitCode)
{
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0 && !std::ferror(stdout);
    const int flushError = errno;
    const bool closed = std::fclose(stdout) == 0;
    if (flushed && closed)
        return exitCode;
    int reason = CliOutput::standardOutputError();
    if (reason == 0)
        reason = !flushed ? flushError : errno;
    const QString message = QCoreApplication::translate("CliApp", "standard output: %1")
                                .arg(QString::fromLocal8Bit(std::strerror(reason ? reason : EIO)));
    CliStream::write(stderr, QString("tarnlink-cli: %1\n").arg(message));
    return exitCode == 0 ? 2 : exitCode;
}
} // namespace

int main(int argc, char *argv[])
{
    // Engine lines would mix with the output a script reads; the run turns
    // them on for --verbose once its options are known.
    CliLog::apply(false);
    CliInterrupt::keepFromOtherThreads();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("tarnlink-cli");
    // Before the first text is made; a catalog that is not built in leaves its texts English.
    AppTranslation translation(CliLanguage::catalogs());
    translation.apply(CliLanguage::of(QCoreApplication::arguments().mid(1)));
    CliApp cli;
    return checkedStandardOutput(cli.run(QCoreApplication::arguments()));
}

// SPDX-License-Identifier: Apache-2.0
#ifndef CLIPROCESS_H
#define CLIPROCESS_H

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// One run of the real tarnlink-cli executable.
struct CliRun
{
    int exitCode = -1;
    bool finished = false;
    QByteArray out;
    QByteArray err;

    QString outText() const { return QString::fromLocal8Bit(out).trimmed(); }
    QString errText() const { return QString::fromLocal8Bit(err).trimmed(); }
    // The program's own lines on standard error, without engine log lines.
    QStringList errorLines() const;
    // Every line of standard output as a JSON object (an unparsable line
    // gives an empty object, so a comparison fails on it).
    QList<QJsonObject> jsonLines() const;
};

class CliProcess
{
public:
    static QString program();
    // A file of tests/cli/fixtures.
    static QString fixture(const QString &name);
    static CliRun run(const QStringList &arguments, const QByteArray &input = QByteArray(),
                      const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
    // As run(), with files limited to `bytes` in the child: a write past the
    // limit fails with EFBIG, as on a full disk.
    static CliRun runWithFileSizeLimit(const QStringList &arguments, qint64 bytes);
};

// Under --sim the serial link reaches a simulated target served on a
// pseudo-terminal, which Windows does not have: such a case skips there.
#ifdef Q_OS_WIN
#include <QtTest>
#define SKIP_SIMULATED_UART(arguments)                                                                                 \
    do {                                                                                                               \
        if ((arguments).contains(QStringLiteral("uart")))                                                              \
            QSKIP("the simulated serial target serves a pseudo-terminal, which Windows does not have");                \
    } while (false)
#else
#define SKIP_SIMULATED_UART(arguments)                                                                                 \
    do {                                                                                                               \
    } while (false)
#endif

#endif // CLIPROCESS_H

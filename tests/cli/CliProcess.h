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
    static CliRun run(const QStringList &arguments, const QByteArray &input = QByteArray(),
                      const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
    // As run(), with files limited to `bytes` in the child: a write past the
    // limit fails with EFBIG, as on a full disk.
    static CliRun runWithFileSizeLimit(const QStringList &arguments, qint64 bytes);
};

#endif // CLIPROCESS_H

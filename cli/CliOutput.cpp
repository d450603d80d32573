// SPDX-License-Identifier: Apache-2.0
#include "CliOutput.h"
#include "CliStream.h"

#include <QJsonDocument>
#include <QMutexLocker>

#include <atomic>
#include <cerrno>

namespace {
constexpr int BarWidth = 30;
// Process-wide and shared by every CliOutput; it stays 0 until the first failed write to standard
// output.
std::atomic<int> firstStandardOutputError{0};
} // namespace

int CliOutput::standardOutputError()
{
    return firstStandardOutputError.load();
}

// jsonProgress holds only with json. The bar needs human output, Normal detail and a terminal on
// `err`, so --json, --quiet, --verbose or a redirected `err` never draw it.
CliOutput::CliOutput(bool json, bool jsonProgress, FILE *out, FILE *err, Detail detail)
    : json(json), jsonProgress(json && jsonProgress), detail(detail),
      bar(!json && detail == Detail::Normal && CliStream::isTerminal(err)), out(out), err(err)
{}

void CliOutput::writeLine(FILE *stream, const QString &line)
{
    // errno is cleared first so that a failed write which sets no errno is recorded as EIO, not as
    // a stale code. compare_exchange keeps only the first error across threads and instances. The
    // test compares against stdout, not `out`.
    errno = 0;
    if (!CliStream::write(stream, line + '\n') && stream == stdout) {
        int expected = 0;
        firstStandardOutputError.compare_exchange_strong(expected, errno ? errno : EIO);
    }
}

void CliOutput::setBatchLine(const QString &source, int number)
{
    QMutexLocker guard(&lock);
    batchSource = source;
    batchLine = number;
}

QString CliOutput::escaped(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // Newline is kept; other C0 controls, DEL and C1 controls become \xHH, so ESC shows as
        // \x1b.
        const bool control = (u < 0x20 && u != '\n') || (u >= 0x7F && u < 0xA0);
        shown += control ? QString("\\x%1").arg(u, 2, 16, QChar('0')) : QString(c);
    }
    return shown;
}

// Results on standard output, failures on standard error; in a batch one
// line each, a failure naming its batch line.
void CliOutput::result(const CliResult &result)
{
    // endProgress takes the lock itself, so it runs before this lock is taken; locking a
    // non-recursive QMutex twice on one thread would deadlock.
    endProgress();
    QMutexLocker guard(&lock);
    if (json) {
        QJsonObject object = result.toJson();
        // A batch line number is added to each JSON result so a script can match results to lines;
        // 0 means outside a batch.
        if (batchLine > 0)
            object.insert("line", batchLine);
        writeLine(out, QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
        return;
    }
    if (oneLine && result.ok()) {
        writeLine(out, QString(result.text).replace('\n', "; "));
        return;
    }
    if (oneLine) {
        // In one-line mode a failure names "source line N" inside a batch, else the command, and
        // its newlines become "; ".
        const QString where = batchLine > 0 ? tr("%1 line %2").arg(batchSource).arg(batchLine) : result.command;
        writeLine(err, escaped(QString("tarnlink-cli: %1: %2").arg(where, QString(result.error).replace('\n', "; "))));
        return;
    }
    // Outside one-line mode the text keeps its newlines, and a successful empty text prints
    // nothing.
    if (result.ok()) {
        if (!result.text.isEmpty())
            writeLine(out, result.text);
    } else {
        writeLine(err, escaped(QString("tarnlink-cli: %1: %2").arg(result.command, result.error)));
    }
}

void CliOutput::progress(int percent, const QString &who)
{
    QMutexLocker guard(&lock);
    if (jsonProgress) {
        QJsonObject object{{"progress", percent}};
        if (!who.isEmpty())
            object.insert("adapter", who);
        writeLine(out, QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
        return;
    }
    if (!bar)
        return;
    // Example: 50% fills 15 of the 30 cells. The percent is clamped for the bar but printed as
    // given, and the leading \r with no newline lets the next call overwrite the line.
    const int filled = qBound(0, percent, 100) * BarWidth / 100;
    const QString line =
        QString("\r[%1%2] %3% %4").arg(QString(filled, '#'), QString(BarWidth - filled, ' ')).arg(percent, 3).arg(who);
    CliStream::write(err, line);
    barDrawn = true;
}

void CliOutput::endProgress()
{
    QMutexLocker guard(&lock);
    if (!barDrawn)
        return;
    CliStream::write(err, QString('\n'));
    barDrawn = false;
}

void CliOutput::usageError(const QString &message)
{
    QMutexLocker guard(&lock);
    // With JSON the usage error goes out twice: the failure object on standard output and the text
    // on standard error.
    if (json)
        writeLine(out, QString::fromUtf8(QJsonDocument(CliResult::failure(QString(), CliExit::Usage, message).toJson())
                                             .toJson(QJsonDocument::Compact)));
    writeLine(err, escaped(QString("tarnlink-cli: %1").arg(message)));
}

void CliOutput::warning(const QString &message)
{
    endProgress();
    QMutexLocker guard(&lock);
    writeLine(err, escaped(QString("tarnlink-cli: %1").arg(tr("warning: %1").arg(message))));
}

void CliOutput::plain(const QString &text)
{
    QMutexLocker guard(&lock);
    writeLine(out, text);
}

void CliOutput::info(const QString &text)
{
    // Only Quiet drops info lines; Normal and Verbose both print them.
    if (detail != Detail::Quiet)
        plain(text);
}

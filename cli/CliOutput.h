// SPDX-License-Identifier: Apache-2.0
#ifndef CLIOUTPUT_H
#define CLIOUTPUT_H

#include "CliResult.h"

#include <QCoreApplication>
#include <QMutex>
#include <QString>

#include <cstdio>

// Where results and progress go. Human text by default; with --json one
// compact JSON object per line on standard output. The progress bar is drawn
// on standard error only when that is a terminal, and only at the normal
// detail: --quiet keeps results and errors alone, --verbose has the engine's
// log lines on standard error instead. Thread-safe: gang jobs report from
// their own threads.
class CliOutput
{
    Q_DECLARE_TR_FUNCTIONS(CliOutput)

public:
    enum class Detail { Quiet, Normal, Verbose };

    CliOutput(bool json, bool jsonProgress, FILE *out = stdout, FILE *err = stderr, Detail detail = Detail::Normal);

    bool isJson() const { return json; }
    // In a batch every result is one line, failures included.
    void setOneLinePerResult(bool on) { oneLine = on; }
    // The batch line whose results follow; its failures name it. Number 0: none.
    void setBatchLine(const QString &source, int number);
    // Control characters shown as \xHH, so a message cannot steer a terminal.
    static QString escaped(const QString &text);

    void result(const CliResult &result);
    // Percent of a job; `who` names the adapter when several run at once.
    void progress(int percent, const QString &who);
    // Ends a bar that is drawn, so the next output starts on a new line.
    void endProgress();
    // A usage or file problem found before any command ran.
    void usageError(const QString &message);
    // Something the command did but bent or skipped: on standard error.
    void warning(const QString &message);
    void plain(const QString &text);
    // A line that tells what is going on but is no result: left out by --quiet.
    void info(const QString &text);

    bool barWanted() const { return bar; }
    // errno of the first line that did not reach standard output, else 0.
    static int standardOutputError();

private:
    void writeLine(FILE *stream, const QString &line);

    QMutex lock;
    const bool json;
    const bool jsonProgress;
    const Detail detail;
    const bool bar;
    bool oneLine = false;
    QString batchSource;
    int batchLine = 0;
    bool barDrawn = false;
    FILE *out;
    FILE *err;
};

#endif // CLIOUTPUT_H

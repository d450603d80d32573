// SPDX-License-Identifier: Apache-2.0
#ifndef CLIRECORDING_H
#define CLIRECORDING_H

#include "records/JobRecord.h"
#include "records/RecordDestination.h"

#include "link/LinkMode.h"

#include <QCoreApplication>
#include <QString>

#include <QStringList>

#include <memory>
#include <mutex>

class CliOutput;
class CliRequest;
class JobRecorder;
class QByteArray;

// The job records of one run: where they go (--records, else
// TARNLINK_RECORDS, else the user's data folder; a PostgreSQL URL names a
// server, with the local file as the spool), the recorder that writes them
// off the command's thread, and a warning for a record that could not be
// written. The job's own result and exit code never depend on it.
class CliRecording
{
    Q_DECLARE_TR_FUNCTIONS(CliRecording)

public:
    CliRecording(const CliRequest &request, CliOutput &output);
    ~CliRecording();
    CliRecording(const CliRecording &) = delete;
    CliRecording &operator=(const CliRecording &) = delete;

    static RecordDestination destination(const CliRequest &request);
    const RecordDestination &target() const { return recordTarget; }

    // A record of a job of `kind` starting now, with the link's kind.
    static JobRecord begin(const QString &kind, LinkMode link);
    // Path, serial string of the adapter at `path` (the first of its kind
    // when empty) and, when the chip identifier check passed, the chip.
    static void setAdapter(JobRecord &record, LinkMode link, const QString &path, bool chipChecked);
    static void setImage(JobRecord &record, const QString &path, const QByteArray &bytes);

    void submit(const JobRecord &record);
    // Waits for the records of the run, then warns of each that was not
    // written (or of all, when they did not get written in time). With a
    // server, waits a bounded time for them to get there, and says so when
    // they did not: they stay in the local file.
    void finish();

private:
    QString notSentWarning();

    RecordDestination recordTarget;
    CliOutput &output;
    // Filled on the recorder's thread, shown on the command's.
    std::mutex failuresLock;
    QStringList failures;
    QString lastSendFailure;
    std::unique_ptr<JobRecorder> recorder;
};

#endif // CLIRECORDING_H

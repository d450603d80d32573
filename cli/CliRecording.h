// SPDX-License-Identifier: Apache-2.0
#ifndef CLIRECORDING_H
#define CLIRECORDING_H

#include "CliExit.h"

#include "records/JobRecord.h"
#include "records/RecordDestination.h"

#include <QCoreApplication>
#include <QString>

#include <QStringList>

#include <memory>
#include <mutex>

class CliConnection;
class CliOutput;
class CliRequest;
struct CliContext;
struct CliResult;
class JobRecorder;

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

    void submit(const JobRecord &record);
    // Prints the job's result and, when the run records, submits its record:
    // the adapter, the chip when its check passed before the job (`chipOpened`),
    // and the outcome: ok, stopped when interrupted, else failed at
    // `failureStep` (the job's kind when empty). Returns the result's exit.
    static CliExit report(const CliContext &context, JobRecord record, const CliResult &result,
                          const QString &failureStep, bool chipOpened);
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

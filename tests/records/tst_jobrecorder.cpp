// SPDX-License-Identifier: Apache-2.0
// The recorder thread: records are written off the caller's thread, a
// record that cannot be written (full disk) is reported and logged, and the
// next one is written once there is room again.
#include "support/FileSizeLimit.h"

#include "records/JobRecorder.h"
#include "records/RecordStore.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>

namespace {
constexpr int WaitMs = 30000;

JobRecord finished(const QString &kind)
{
    JobRecord record = JobRecord::begin(kind);
    record.linkKind = "spi";
    record.finish(JobRecord::Result::Ok);
    return record;
}

QStringList storedIds(const QString &path)
{
    RecordStore store(path);
    QVector<JobRecord> found;
    store.find(RecordFilter(), &found);
    QStringList ids;
    for (const JobRecord &record : found)
        ids << record.id;
    return ids;
}
} // namespace

class TestJobRecorder : public QObject
{
    Q_OBJECT

private slots:
    void writesOnItsOwnThread();
    void queuedRecordsAreWrittenBeforeItEnds();
    void fullDiskIsReportedAndPasses();
    void unusablePathIsReported();
};

void TestJobRecorder::writesOnItsOwnThread()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("records.sqlite");
    JobRecorder recorder(path);
    std::atomic<QThread *> writer{nullptr};
    connect(
        &recorder, &JobRecorder::recorded, &recorder, [&writer] { writer = QThread::currentThread(); },
        Qt::DirectConnection);
    QSignalSpy failed(&recorder, &JobRecorder::recordFailed);
    const JobRecord record = finished("flash");
    recorder.submit(record);
    QVERIFY(recorder.waitUntilIdle(WaitMs));
    QVERIFY(writer.load() != nullptr);
    QVERIFY(writer.load() != QThread::currentThread());
    QCOMPARE(failed.count(), 0);
    QCOMPARE(storedIds(path), QStringList{record.id});
}

void TestJobRecorder::queuedRecordsAreWrittenBeforeItEnds()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("records.sqlite");
    QStringList submitted;
    {
        JobRecorder recorder(path);
        for (int i = 0; i < 20; ++i) {
            const JobRecord record = finished("otp");
            submitted.prepend(record.id);
            recorder.submit(record);
        }
    }
    QStringList stored = storedIds(path);
    stored.sort();
    submitted.sort();
    QCOMPARE(stored, submitted);
}

void TestJobRecorder::fullDiskIsReportedAndPasses()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("records.sqlite");
    JobRecorder recorder(path);
    QSignalSpy recorded(&recorder, &JobRecorder::recorded);
    QSignalSpy failed(&recorder, &JobRecorder::recordFailed);
    const JobRecord first = finished("flash");
    recorder.submit(first);
    QVERIFY(recorder.waitUntilIdle(WaitMs));
    // The recorder keeps its connection: the record sits in the write-ahead log.
    QVERIFY(QFileInfo(path + "-wal").size() > 4096);

    const JobRecord lost = finished("flash");
    {
        // Nothing past 4 KiB can be written: the log cannot grow.
        SKIP_WITHOUT_FILE_SIZE_LIMIT();
        const FileSizeLimit full(4096);
        recorder.submit(lost);
        QVERIFY(recorder.waitUntilIdle(WaitMs));
    }
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, WaitMs);
    QCOMPARE(failed.first().at(0).toString(), lost.id);
    QVERIFY2(failed.first().at(1).toString().contains(path), qPrintable(failed.first().at(1).toString()));
    QCOMPARE(recorder.failureCount(), 1);

    const JobRecord later = finished("flash");
    recorder.submit(later);
    QVERIFY(recorder.waitUntilIdle(WaitMs));
    QTRY_COMPARE_WITH_TIMEOUT(recorded.count(), 2, WaitMs);
    QCOMPARE(recorder.failureCount(), 1);
    QStringList stored = storedIds(path);
    stored.sort();
    QStringList expected{first.id, later.id};
    expected.sort();
    QCOMPARE(stored, expected);
}

void TestJobRecorder::unusablePathIsReported()
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath("file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A folder cannot be made where a file is.
    JobRecorder recorder(dir.filePath("file/records.sqlite"));
    QSignalSpy failed(&recorder, &JobRecorder::recordFailed);
    recorder.submit(finished("mbist"));
    QVERIFY(recorder.waitUntilIdle(WaitMs));
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, WaitMs);
    QVERIFY2(failed.first().at(1).toString().contains("cannot make the folder"),
             qPrintable(failed.first().at(1).toString()));
}

QTEST_GUILESS_MAIN(TestJobRecorder)
#include "tst_jobrecorder.moc"

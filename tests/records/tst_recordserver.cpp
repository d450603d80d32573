// SPDX-License-Identifier: Apache-2.0
// Job records on a real PostgreSQL server (a throw-away cluster on a local
// socket, password from a password file): the schema made from nothing and
// from version 1, a record sent twice kept once, the recorder's spool
// through a server outage (every record arrives once, none is lost), and
// the credentials libpq finds itself: password file and service file.
#include "support/EnvironmentOverride.h"
#include "support/PostgresCluster.h"

#include "records/JobRecorder.h"
#include "records/RecordRow.h"
#include "records/RecordSchema.h"
#include "records/RecordStore.h"
#include "records/ServerRecordStore.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
constexpr int WaitMs = 60000;
// The sender's pause between tries grows to a minute.
constexpr int ResendWaitMs = 150000;

JobRecord finished(const QString &kind)
{
    JobRecord record = JobRecord::begin(kind);
    record.linkKind = "spi";
    record.linkPath = "/dev/hidraw7";
    record.chipId = "0x2480";
    record.setImage("app.bin", 3000, QString(64, 'c'), 0x0376E6E7);
    record.finish(JobRecord::Result::Ok);
    return record;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}
} // namespace

class TestRecordServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void schemaFromNothing();
    void schemaFromVersionOne();
    void recordSentTwiceIsKeptOnce();
    void recordsWaitThroughAnOutage();
    void refusedLoginIsReportedAndSpooled();
    void serviceFileEntry();

private:
    QStringList serverIds() { return sorted(cluster.column("SELECT id FROM job_records")); }

    PostgresCluster cluster;
    QTemporaryDir dir;
};

void TestRecordServer::initTestCase()
{
    QVERIFY2(!PostgresCluster::binDir().isEmpty(),
             "PostgreSQL's server programs are not installed (scripts/packages-test-records.txt)");
    QString error;
    QVERIFY2(cluster.start(&error), qPrintable(error));
}

void TestRecordServer::init()
{
    QString error;
    QVERIFY2(cluster.start(&error), qPrintable(error));
    QVERIFY2(cluster.exec("DROP TABLE IF EXISTS job_records, schema_version", &error), qPrintable(error));
}

void TestRecordServer::schemaFromNothing()
{
    ServerRecordStore server(cluster.url());
    QVERIFY2(server.open(), qPrintable(server.lastError()));
    QCOMPARE(server.schemaVersion(), RecordSchema::CurrentVersion);
    // The columns of the local file, and when each record arrived.
    QStringList expected = RecordRow::columns().split(", ");
    expected << "sent_utc";
    QCOMPARE(sorted(cluster.column("SELECT column_name FROM information_schema.columns "
                                   "WHERE table_name = 'job_records'")),
             sorted(expected));
    QCOMPARE(cluster.column("SELECT data_type FROM information_schema.columns "
                            "WHERE table_name = 'job_records' AND column_name = 'duration_ms'"),
             QStringList{"bigint"});
}

void TestRecordServer::schemaFromVersionOne()
{
    QString error;
    QStringList statements = RecordSchema::stepTo(1, RecordSchema::Dialect::Postgres);
    statements << "UPDATE schema_version SET version = 1";
    for (const QString &statement : statements)
        QVERIFY2(cluster.exec(statement, &error), qPrintable(error));
    QVERIFY2(cluster.exec("INSERT INTO job_records (id, started_utc, ended_utc, station, program, program_version, "
                          "job_kind, result, duration_ms) VALUES ('old', '2026-01-01T00:00:00.000Z', "
                          "'2026-01-01T00:00:01.000Z', 's1', 'tarnlink-cli', '0.1', 'flash', 'ok', 1000)",
                          &error),
             qPrintable(error));

    ServerRecordStore server(cluster.url());
    QVERIFY2(server.open(), qPrintable(server.lastError()));
    QCOMPARE(server.schemaVersion(), 2);
    QCOMPARE(cluster.column("SELECT id FROM job_records WHERE sent_utc IS NULL"), QStringList{"old"});
    QCOMPARE(sorted(cluster.column("SELECT indexname FROM pg_indexes WHERE tablename = 'job_records'")),
             sorted({"job_records_pkey", "job_records_started", "job_records_image", "job_records_unsent"}));
}

void TestRecordServer::recordSentTwiceIsKeptOnce()
{
    const QVector<JobRecord> records{finished("flash"), finished("otp")};
    ServerRecordStore server(cluster.url());
    int added = -1;
    QVERIFY2(server.send(records, QDateTime::currentDateTimeUtc(), &added), qPrintable(server.lastError()));
    QCOMPARE(added, 2);
    // The program ended before it marked them: the next run sends them again.
    ServerRecordStore again(cluster.url());
    const QVector<JobRecord> more{records[1], finished("mbist"), records[0]};
    QVERIFY2(again.send(more, QDateTime::currentDateTimeUtc(), &added), qPrintable(again.lastError()));
    QCOMPARE(added, 1);
    QCOMPARE(serverIds(), sorted({records[0].id, records[1].id, more[1].id}));
    QCOMPARE(cluster.column(QString("SELECT image_sha256 || ' ' || image_crc32 || ' ' || duration_ms "
                                    "FROM job_records WHERE id = '%1'")
                                .arg(records[0].id)),
             QStringList{QString(64, 'c') + " 0x0376e6e7 " + QString::number(records[0].durationMs)});
}

void TestRecordServer::recordsWaitThroughAnOutage()
{
    const QString spool = dir.filePath("outage.sqlite");
    JobRecorder recorder(RecordDestination{spool, cluster.url()});
    QSignalSpy failed(&recorder, &JobRecorder::sendFailed);
    QStringList submitted;
    const auto submit = [&](int count) {
        for (int i = 0; i < count; ++i) {
            const JobRecord record = finished("flash");
            submitted << record.id;
            recorder.submit(record);
        }
    };
    submit(3);
    QVERIFY(recorder.waitUntilIdle(WaitMs));
    QVERIFY(recorder.waitUntilSent(WaitMs));
    QCOMPARE(serverIds(), sorted(submitted));

    QString error;
    QVERIFY2(cluster.stop(&error), qPrintable(error));
    submit(4);
    QVERIFY(recorder.waitUntilIdle(WaitMs));
    QVERIFY(!recorder.waitUntilSent(WaitMs));
    QVERIFY(failed.count() >= 1);
    QVERIFY2(failed.last().at(0).toString().contains(cluster.url()), qPrintable(failed.last().at(0).toString()));
    {
        RecordStore local(spool);
        QCOMPARE(local.unsentCount(), 4);
    }

    // Back again: the recorder's next try, on its own, sends what waited.
    QVERIFY2(cluster.start(&error), qPrintable(error));
    QTRY_COMPARE_WITH_TIMEOUT(serverIds().size(), submitted.size(), ResendWaitMs);
    submit(2);
    QVERIFY(recorder.waitUntilIdle(WaitMs));
    QVERIFY(recorder.waitUntilSent(WaitMs));
    QCOMPARE(serverIds(), sorted(submitted));
    RecordStore local(spool);
    QCOMPARE(local.unsentCount(), 0);
}

void TestRecordServer::refusedLoginIsReportedAndSpooled()
{
    // A role the password file has no line for.
    QString url = cluster.url();
    url.replace(cluster.user() + "@", "stranger@");
    const QString spool = dir.filePath("refused.sqlite");
    JobRecorder recorder(RecordDestination{spool, url});
    QSignalSpy failed(&recorder, &JobRecorder::sendFailed);
    QSignalSpy recorded(&recorder, &JobRecorder::recorded);
    recorder.submit(finished("mbist"));
    QVERIFY(recorder.waitUntilIdle(WaitMs));
    QVERIFY(!recorder.waitUntilSent(WaitMs));
    QTRY_VERIFY_WITH_TIMEOUT(failed.count() >= 1, WaitMs);
    QCOMPARE(recorded.count(), 1);
    const QString reason = failed.first().at(0).toString();
    QVERIFY2(reason.contains("cannot connect") && reason.contains("password"), qPrintable(reason));
    RecordStore local(spool);
    QCOMPARE(local.unsentCount(), 1);
}

void TestRecordServer::serviceFileEntry()
{
    // The address names only the entry; the password still comes from the password file.
    QFile file(dir.filePath("pg_service.conf"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QString("[line3]\nhost=%1\nport=%2\nuser=%3\ndbname=%4\n")
                   .arg(cluster.socketDir())
                   .arg(cluster.port())
                   .arg(cluster.user(), cluster.database())
                   .toUtf8());
    file.close();
    const EnvironmentOverride serviceFile("PGSERVICEFILE", file.fileName().toLocal8Bit());
    ServerRecordStore server("postgresql://?service=line3");
    const JobRecord record = finished("otp");
    int added = 0;
    QVERIFY2(server.send({record}, QDateTime::currentDateTimeUtc(), &added), qPrintable(server.lastError()));
    QCOMPARE(added, 1);
    QCOMPARE(serverIds(), QStringList{record.id});
}

QTEST_GUILESS_MAIN(TestRecordServer)
#include "tst_recordserver.moc"

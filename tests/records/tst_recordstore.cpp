// SPDX-License-Identifier: Apache-2.0
// The records database: schema from nothing and from version 1, the query
// filters, CSV and JSON, and stores on several threads at once.
#include "records/JobRecord.h"
#include "records/RecordFilter.h"
#include "records/RecordFormat.h"
#include "records/RecordSchema.h"
#include "records/RecordStore.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

namespace {
const QString ShaA = QString(64, 'a');
const QString ShaB = QString(64, 'b');

JobRecord sample(const QString &id, const QString &kind, JobRecord::Result result, const QString &started,
                 const QString &sha = QString())
{
    JobRecord record = JobRecord::begin(kind);
    record.id = id;
    record.started = JobRecord::parseTime(started);
    record.ended = record.started.addMSecs(1500);
    record.durationMs = 1500;
    record.result = result;
    if (!sha.isEmpty())
        record.setImage("image.bin", 3000, sha, 0x0376E6E7);
    return record;
}

// Runs statements on a connection of the test's own, as another program would.
bool execAll(const QString &path, const QStringList &statements, QString *error)
{
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "test-direct");
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery query(db);
        for (const QString &statement : statements) {
            if (ok && !query.exec(statement)) {
                *error = statement + ": " + query.lastError().text();
                ok = false;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("test-direct");
    return ok;
}
} // namespace

class TestRecordStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void newDatabaseHasCurrentSchemaAndWal();
    void everyFieldSurvivesTheRoundTrip();
    void migratesFromVersionOne();
    void refusesANewerSchema();
    void filters_data();
    void filters();
    void sinceAcceptsDatesAndSpans_data();
    void sinceAcceptsDatesAndSpans();
    void csvQuotesWhatNeedsIt();
    void jsonKeepsTypes();
    void storesOnSeveralThreadsAtOnce();
    void opensOneNewFileOnSeveralThreadsAtOnce();

private:
    QString path() const { return dir->filePath("records.sqlite"); }
    std::unique_ptr<QTemporaryDir> dir;
};

void TestRecordStore::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TestRecordStore::newDatabaseHasCurrentSchemaAndWal()
{
    RecordStore store(dir->filePath("sub/folder/records.sqlite"));
    QVERIFY2(store.open(), qPrintable(store.lastError()));
    QCOMPARE(store.schemaVersion(), RecordSchema::CurrentVersion);
    store.close();
    QString error;
    // journal_mode=WAL is kept in the file: a second connection sees it.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "wal-check");
    db.setDatabaseName(dir->filePath("sub/folder/records.sqlite"));
    QVERIFY(db.open());
    {
        QSqlQuery query(db);
        QVERIFY(query.exec("PRAGMA journal_mode") && query.next());
        QCOMPARE(query.value(0).toString(), QString("wal"));
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("wal-check");
}

void TestRecordStore::everyFieldSurvivesTheRoundTrip()
{
    JobRecord record = JobRecord::begin("otp");
    record.linkKind = "spi";
    record.linkPath = "/dev/hidraw3";
    record.adapterSerial = "SN, \"7\"";
    record.adapterFirmware = "V2.5.8";
    record.chipId = "0x2480";
    record.parameters = R"({"image":"/tmp/a.bin"})";
    record.setImage("a.bin", 8180, ShaA, 0xD8205D24);
    record.finish(JobRecord::Result::Stopped, "downloadOTP", "write OTP fail @0x000001,0x000000.");
    record.rfFigures = R"({"ber":0.25})";
    {
        RecordStore store(path());
        QVERIFY2(store.add(record), qPrintable(store.lastError()));
    }
    RecordStore store(path());
    QVector<JobRecord> found;
    QVERIFY(store.find(RecordFilter(), &found));
    QCOMPARE(found.size(), 1);
    const JobRecord &back = found.first();
    QCOMPARE(RecordFormat::csv({back}), RecordFormat::csv({record}));
    QCOMPARE(back.started, record.started);
    QCOMPARE(back.imageCrc32, QString("0xd8205d24"));
    QCOMPARE(back.result, JobRecord::Result::Stopped);
    QCOMPARE(back.program, QCoreApplication::applicationName());
    QVERIFY(!QUuid(back.id).isNull());
}

void TestRecordStore::migratesFromVersionOne()
{
    QString error;
    // A database as the first version left it, with one record.
    QStringList statements = RecordSchema::stepTo(1);
    statements << "UPDATE schema_version SET version = 1"
               << "INSERT INTO job_records (id, started_utc, ended_utc, station, program, program_version, job_kind, "
                  "result, duration_ms, image_sha256) VALUES ('old-1', '2026-01-02T03:04:05.000Z', "
                  "'2026-01-02T03:04:06.000Z', 'st1', 'tarnlink', '2.0.0.1', 'flash', 'ok', 1000, '"
                      + ShaA + "')";
    QVERIFY2(execAll(path(), statements, &error), qPrintable(error));

    RecordStore store(path());
    QVERIFY2(store.open(), qPrintable(store.lastError()));
    QCOMPARE(store.schemaVersion(), 2);
    QVERIFY(store.add(sample("new-1", "otp", JobRecord::Result::Ok, "2026-02-01T00:00:00.000Z")));
    QVector<JobRecord> found;
    RecordFilter filter;
    filter.imageSha256 = ShaA;
    QVERIFY(store.find(filter, &found));
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first().id, QString("old-1"));
    QCOMPARE(found.first().station, QString("st1"));
    QCOMPARE(found.first().imageSize, qint64(-1));
    store.close();

    // Version 2's column is there, empty for both: neither was sent anywhere yet.
    QVERIFY2(
        execAll(path(), {"CREATE TABLE probe AS SELECT count(*) AS n FROM job_records WHERE sent_utc IS NULL"}, &error),
        qPrintable(error));
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "probe");
    db.setDatabaseName(path());
    QVERIFY(db.open());
    {
        QSqlQuery query(db);
        QVERIFY(query.exec("SELECT n FROM probe") && query.next());
        QCOMPARE(query.value(0).toInt(), 2);
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("probe");
}

void TestRecordStore::refusesANewerSchema()
{
    QString error;
    QStringList statements = RecordSchema::stepTo(1);
    statements << "UPDATE schema_version SET version = 99";
    QVERIFY2(execAll(path(), statements, &error), qPrintable(error));
    RecordStore store(path());
    QVERIFY(!store.open());
    QVERIFY2(store.lastError().contains("newer than this program"), qPrintable(store.lastError()));
    QVERIFY(!store.add(sample("x", "flash", JobRecord::Result::Ok, "2026-02-01T00:00:00.000Z")));
}

void TestRecordStore::filters_data()
{
    QTest::addColumn<QString>("since");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("sha");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("none, newest first") << ""
                                        << ""
                                        << ""
                                        << "" << QStringList{"d", "c", "b", "a"};
    QTest::newRow("since") << "2026-03-01T00:00:00.000Z"
                           << ""
                           << ""
                           << "" << QStringList{"d", "c"};
    QTest::newRow("since, inclusive") << "2026-03-02T10:00:00.000Z"
                                      << ""
                                      << ""
                                      << "" << QStringList{"d", "c"};
    QTest::newRow("kind") << ""
                          << "otp"
                          << ""
                          << "" << QStringList{"c", "b"};
    QTest::newRow("result") << ""
                            << ""
                            << "failed"
                            << "" << QStringList{"d", "b"};
    QTest::newRow("image") << ""
                           << ""
                           << "" << ShaA << QStringList{"c", "a"};
    QTest::newRow("image, upper case") << ""
                                       << ""
                                       << "" << ShaB.toUpper() << QStringList{"b"};
    QTest::newRow("all at once") << "2026-01-01T00:00:00.000Z"
                                 << "otp"
                                 << "ok" << ShaA << QStringList{"c"};
    QTest::newRow("nothing matches") << ""
                                     << "mbist"
                                     << ""
                                     << "" << QStringList{};
}

void TestRecordStore::filters()
{
    QFETCH(QString, since);
    QFETCH(QString, kind);
    QFETCH(QString, result);
    QFETCH(QString, sha);
    QFETCH(QStringList, ids);
    RecordStore store(path());
    QVERIFY(store.add(sample("a", "flash", JobRecord::Result::Ok, "2026-01-01T08:00:00.000Z", ShaA)));
    QVERIFY(store.add(sample("b", "otp", JobRecord::Result::Failed, "2026-02-01T08:00:00.000Z", ShaB)));
    QVERIFY(store.add(sample("c", "otp", JobRecord::Result::Ok, "2026-03-02T10:00:00.000Z", ShaA)));
    QVERIFY(store.add(sample("d", "crc-check", JobRecord::Result::Failed, "2026-04-01T08:00:00.000Z")));
    RecordFilter filter;
    if (!since.isEmpty())
        filter.since = JobRecord::parseTime(since);
    filter.kind = kind;
    filter.result = result;
    filter.imageSha256 = sha;
    QVector<JobRecord> found;
    QVERIFY2(store.find(filter, &found), qPrintable(store.lastError()));
    QStringList foundIds;
    for (const JobRecord &record : found)
        foundIds << record.id;
    QCOMPARE(foundIds, ids);
}

void TestRecordStore::sinceAcceptsDatesAndSpans_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // empty: refused
    QTest::newRow("date") << "2026-12-01"
                          << "2026-12-01T00:00:00.000Z";
    QTest::newRow("date and time, UTC") << "2026-12-01T10:20:30"
                                        << "2026-12-01T10:20:30.000Z";
    QTest::newRow("with zone") << "2026-12-01T10:20:30+02:00"
                               << "2026-12-01T08:20:30.000Z";
    QTest::newRow("minutes") << "30m"
                             << "2026-12-13T11:30:00.000Z";
    QTest::newRow("hours") << "12h"
                           << "2026-12-13T00:00:00.000Z";
    QTest::newRow("days") << "7d"
                          << "2026-12-06T12:00:00.000Z";
    QTest::newRow("unit missing") << "12"
                                  << "";
    QTest::newRow("words") << "yesterday"
                           << "";
}

void TestRecordStore::sinceAcceptsDatesAndSpans()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const QDateTime now = JobRecord::parseTime("2026-12-13T12:00:00.000Z");
    const QDateTime since = RecordFilter::parseSince(text, now);
    if (expected.isEmpty()) {
        QVERIFY(!since.isValid());
        return;
    }
    QVERIFY(since.isValid());
    QCOMPARE(since, QDateTime::fromString(expected, Qt::ISODateWithMs));
}

void TestRecordStore::csvQuotesWhatNeedsIt()
{
    JobRecord record = sample("q", "flash", JobRecord::Result::Failed, "2026-01-01T00:00:00.000Z", ShaA);
    record.failureText = "a, \"b\"\nc";
    record.station = "plain";
    const QList<QByteArray> lines = RecordFormat::csv({record}).split('\n');
    QCOMPARE(QString(lines.first()), RecordFormat::fieldNames().join(','));
    const QByteArray row = RecordFormat::csv({record}).mid(lines.first().size() + 1);
    QVERIFY2(row.contains(",\"a, \"\"b\"\"\nc\","), row.constData());
    QVERIFY(row.contains(",plain,"));
    QVERIFY(row.endsWith("\n"));
}

void TestRecordStore::jsonKeepsTypes()
{
    JobRecord record = sample("j", "otp", JobRecord::Result::Ok, "2026-01-01T00:00:00.000Z", ShaA);
    record.parameters = R"({"all":true,"image":"/x/a.bin"})";
    const QJsonObject object = RecordFormat::json(record);
    QCOMPARE(object.keys().size(), RecordFormat::fieldNames().size());
    QCOMPARE(object.value("image_size").toInt(), 3000);
    QCOMPARE(object.value("duration_ms").toInt(), 1500);
    QCOMPARE(object.value("parameters").toObject().value("all").toBool(), true);
    QVERIFY(object.value("rf_figures").isNull());
    QVERIFY(object.value("failure_step").isNull());
    QCOMPARE(object.value("result").toString(), QString("ok"));
    QCOMPARE(object.value("image_crc32").toString(), QString("0x0376e6e7"));
}

// Each thread its own store and so its own connection, all on one file.
void TestRecordStore::storesOnSeveralThreadsAtOnce()
{
    constexpr int Threads = 4;
    constexpr int PerThread = 25;
    {
        RecordStore(path()).open();
    }
    std::vector<std::thread> threads;
    std::vector<int> written(Threads, 0);
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([this, t, &written] {
            RecordStore store(path());
            for (int i = 0; i < PerThread; ++i) {
                const QString id = QString("t%1-%2").arg(t).arg(i);
                if (store.add(sample(id, "flash", JobRecord::Result::Ok, "2026-01-01T00:00:00.000Z")))
                    ++written[size_t(t)];
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (int t = 0; t < Threads; ++t)
        QCOMPARE(written[size_t(t)], PerThread);
    RecordStore store(path());
    QVector<JobRecord> found;
    QVERIFY(store.find(RecordFilter(), &found));
    QCOMPARE(found.size(), Threads * PerThread);
}

// The command-line tool's recorder and sender both open the records file
// as they start, so a new file can be created by two connections at once.
void TestRecordStore::opensOneNewFileOnSeveralThreadsAtOnce()
{
    constexpr int Threads = 4;
    constexpr int Rounds = 20;
    for (int round = 0; round < Rounds; ++round) {
        const QString file = dir->filePath(QString("new-%1.sqlite").arg(round));
        std::atomic<bool> go{false};
        std::vector<QString> problems(Threads);
        std::vector<std::thread> threads;
        for (int t = 0; t < Threads; ++t) {
            threads.emplace_back([&, t] {
                while (!go)
                    std::this_thread::yield();
                RecordStore store(file);
                if (!store.open())
                    problems[size_t(t)] = store.lastError();
                else if (!store.add(sample(QString("r%1-t%2").arg(round).arg(t), "flash", JobRecord::Result::Ok,
                                           "2026-01-01T00:00:00.000Z")))
                    problems[size_t(t)] = store.lastError();
            });
        }
        go = true;
        for (std::thread &thread : threads)
            thread.join();
        for (const QString &problem : problems)
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
}

QTEST_GUILESS_MAIN(TestRecordStore)
#include "tst_recordstore.moc"

// SPDX-License-Identifier: Apache-2.0
// tarnlink-cli's job records on a real PostgreSQL server (a throw-away
// cluster on a local socket; the password comes from a password file):
// records reach the server, records of runs made while it was down wait in
// the local file and the next run sends them, two stations writing at once
// lose nothing and repeat nothing, and an address with a password is
// refused without echoing it.
#include "CliProcess.h"

#include "support/PostgresCluster.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Limit for each of the two processes that twoStationsAtOnce starts itself, since those bypass
// CliProcess::run; 180000 ms is three minutes per process.
constexpr int FinishLimitMs = 180000;
// The run's bounded wait for the server, with room for a loaded machine.
constexpr int DeadServerRunLimitMs = 90000;

// Makes the same image bytes on every run: byte i is (i * 31 + 5) % 251, so bytes 0, 1 and 2 are
// 5, 36 and 67, and the modulus keeps each value below 251.
QByteArray pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + 5) % 251);
    return bytes;
}

// Takes the list by value and sorts the copy, so local and server id lists compare equal whatever
// order the CLI or the query returns them in.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}
} // namespace

// Every slot runs the real CLI against the one cluster started in initTestCase; init restarts it
// and drops its tables before each test, so each test starts on a running, empty server, while dir
// keeps each station's data folder and the image for the whole run.
class TestCliRecordServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void jobRecordReachesTheServer();
    void recordsOfRunsWithoutServerAreSentByTheNextRun();
    void twoStationsAtOnce();
    void addressWithPasswordIsRefused();

private:
    // A station: its own data folder (so its own local file) and name.
    QProcessEnvironment station(const QString &name) const;
    // Must match the XDG_DATA_HOME that station() sets, since the local file is looked for under
    // that station's folder; changing one without the other breaks every local listing.
    QString spoolOf(const QString &name) const { return dir.filePath(name + "/Tarnlink/records.sqlite"); }
    CliRun runJob(const QString &name, const QStringList &arguments) const;
    // On a failed listing this returns a one-entry list holding the error text, so a following
    // QCOMPARE fails and prints the reason instead of comparing an empty list.
    QStringList localIds(const QString &name, const QStringList &filters = {}) const;
    // The where text is pasted into the SQL as is; the default "TRUE" selects every row.
    QStringList serverIds(const QString &where = "TRUE");

    PostgresCluster cluster;
    QTemporaryDir dir;
    QString image;
};

void TestCliRecordServer::initTestCase()
{
    QVERIFY2(!PostgresCluster::binDir().isEmpty(),
             "PostgreSQL's server programs are not installed (scripts/packages-test-records.txt)");
    QVERIFY(dir.isValid());
    QString error;
    // A failure here stops every test, so the error text from the cluster is passed on.
    QVERIFY2(cluster.start(&error), qPrintable(error));
    image = dir.filePath("app.bin");
    QFile file(image);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 2048 bytes, the image_size that jobRecordReachesTheServer later expects on the server.
    QCOMPARE(file.write(pattern(2048)), qint64(2048));
}

void TestCliRecordServer::init()
{
    QString error;
    // Started again before each test because recordsOfRunsWithoutServerAreSentByTheNextRun stops
    // the server partway through its own steps.
    QVERIFY2(cluster.start(&error), qPrintable(error));
    // Dropping both tables makes the next run find an empty server and create them, which
    // twoStationsAtOnce needs both stations to do at the same time.
    QVERIFY2(cluster.exec("DROP TABLE IF EXISTS job_records, schema_version", &error), qPrintable(error));
}

QProcessEnvironment TestCliRecordServer::station(const QString &name) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A separate data folder per station gives each one its own local file, which spoolOf points
    // at.
    environment.insert("XDG_DATA_HOME", dir.filePath(name));
    environment.insert("TARNLINK_STATION", name);
    // The password comes only from this file, because addressWithPasswordIsRefused shows a
    // password in the address is refused.
    environment.insert("PGPASSFILE", cluster.passwordFile());
    // Removed so a TARNLINK_RECORDS set in the calling environment cannot reach the run; only the
    // --records argument names the destination.
    environment.remove("TARNLINK_RECORDS");
    return environment;
}

CliRun TestCliRecordServer::runJob(const QString &name, const QStringList &arguments) const
{
    // Every job of these tests records to the cluster's address and sends nothing on standard
    // input.
    return CliProcess::run(QStringList{"--sim", "--records", cluster.url()} + arguments, QByteArray(), station(name));
}

QStringList TestCliRecordServer::localIds(const QString &name, const QStringList &filters) const
{
    // Passing the local file's path as --records lists that file instead of the server, so local
    // and server ids can be compared; exactly one JSON line is expected.
    const CliRun run =
        CliProcess::run(QStringList{"--records", spoolOf(name), "--json", "records"} + filters, {}, station(name));
    QStringList ids;
    if (run.exitCode != 0 || run.jsonLines().size() != 1)
        return {"listing failed: " + run.errText()};
    for (const QJsonValue &record : run.jsonLines().first().value("records").toArray())
        ids << record.toObject().value("id").toString();
    return sorted(ids);
}

QStringList TestCliRecordServer::serverIds(const QString &where)
{
    return sorted(cluster.column("SELECT id FROM job_records WHERE " + where));
}

void TestCliRecordServer::jobRecordReachesTheServer()
{
    const CliRun run = runJob("s1", {"flash", image});
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    // No warning on standard error means the record was sent, not left waiting locally.
    QVERIFY2(!run.errText().contains("warning"), qPrintable(run.errText()));

    const QStringList local = localIds("s1");
    QCOMPARE(local.size(), 1);
    QCOMPARE(serverIds(), local);
    const QString id = local.first();
    // Concatenating the columns gives one string per row, so a single comparison checks station,
    // job kind, result, image size and program.
    QCOMPARE(cluster.column(QString("SELECT station || ' ' || job_kind || ' ' || result || ' ' || image_size || ' ' "
                                    "|| program FROM job_records WHERE id = '%1'")
                                .arg(id)),
             QStringList{"s1 flash ok 2048 tarnlink-cli"});
    QCOMPARE(cluster.column("SELECT count(*) FROM job_records WHERE sent_utc IS NOT NULL"), QStringList{"1"});
}

void TestCliRecordServer::recordsOfRunsWithoutServerAreSentByTheNextRun()
{
    QString error;
    QVERIFY2(cluster.stop(&error), qPrintable(error));
    // Two jobs while the server is down; each must still end with exit code 0, within the time
    // limit, and warn where its record waits.
    for (const QStringList &job : {QStringList{"flash", image}, QStringList{"mbist"}}) {
        QElapsedTimer timer;
        timer.start();
        const CliRun run = runJob("s2", job);
        QVERIFY(run.finished);
        // The job's result is its own; the run does not wait long for a dead server.
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(timer.elapsed() < DeadServerRunLimitMs, qPrintable(QString::number(timer.elapsed())));
        QVERIFY2(run.errText().contains("warning: job records not sent to " + cluster.url()),
                 qPrintable(run.errText()));
        QVERIFY2(run.errText().contains("they wait in " + spoolOf("s2") + " and the next run sends them"),
                 qPrintable(run.errText()));
    }
    const QStringList waiting = localIds("s2");
    QCOMPARE(waiting.size(), 2);

    QVERIFY2(cluster.start(&error), qPrintable(error));
    // A NULL from to_regclass means the table was never created, so neither earlier run reached
    // the server.
    QVERIFY2(cluster.column("SELECT to_regclass('job_records') IS NULL") == QStringList{"true"},
             "nothing reached the server while it was down");
    // The first run after the server returns sends the two waiting records along with its own.
    const CliRun next = runJob("s2", {"crc-check"});
    QVERIFY(next.finished);
    QCOMPARE(next.exitCode, 1); // a blank chip fails the check
    QVERIFY2(!next.errText().contains("not sent"), qPrintable(next.errText()));
    const QStringList all = localIds("s2");
    QCOMPARE(all.size(), 3);
    // All three ids reach the server, and none twice, since the lists match exactly.
    QCOMPARE(serverIds(), all);
}

void TestCliRecordServer::twoStationsAtOnce()
{
    // Both find the server empty and make its tables at the same time.
    QList<QProcess *> processes;
    // Both processes are started before either is waited on, so they run at the same time.
    for (const QString &name : QStringList{"line-a", "line-b"}) {
        auto *process = new QProcess(this);
        process->setProcessEnvironment(station(name));
        process->start(CliProcess::program(),
                       {"--sim", "--sim-bridges", "3", "--records", cluster.url(), "flash", image, "--all"});
        processes << process;
    }
    for (QProcess *process : processes) {
        QVERIFY(process->waitForFinished(FinishLimitMs));
        QCOMPARE(process->exitCode(), 0);
        const QString err = QString::fromLocal8Bit(process->readAllStandardError());
        QVERIFY2(!err.contains("warning"), qPrintable(err));
        delete process;
    }
    // Six rows: three per station, none lost and none repeated.
    QCOMPARE(cluster.column("SELECT count(*) FROM job_records"), QStringList{"6"});
    for (const QString &name : QStringList{"line-a", "line-b"}) {
        const QStringList local = localIds(name);
        QCOMPARE(local.size(), 3);
        QCOMPARE(serverIds(QString("station = '%1'").arg(name)), local);
    }
    // Three different link_path values for line-a show its three records are distinct bridges, not
    // one record sent three times.
    QCOMPARE(cluster.column("SELECT count(DISTINCT link_path) FROM job_records WHERE station = 'line-a'"),
             QStringList{"3"});
}

void TestCliRecordServer::addressWithPasswordIsRefused()
{
    QString url = cluster.url();
    // Puts a password between the user name and the "@" of the otherwise working address.
    url.replace(cluster.user() + "@", cluster.user() + ":hunter2secret@");
    // A normal run first, so the server holds exactly one record before the refused run.
    const CliRun run = runJob("s3", {"mbist"});
    const CliRun refused = CliProcess::run({"--sim", "--records", url, "mbist"}, {}, station("s3"));
    QVERIFY(run.finished && refused.finished);
    // Exit code 2, and the message points to the .pgpass file instead of the address.
    QCOMPARE(refused.exitCode, 2);
    QVERIFY2(refused.errText().contains(".pgpass"), qPrintable(refused.errText()));
    // The password must appear on neither output stream.
    QVERIFY2(!refused.errText().contains("hunter2secret") && !refused.outText().contains("hunter2secret"),
             qPrintable(refused.errText()));
    // The refused run adds nothing locally: the file either does not exist or holds only the
    // earlier run's record.
    QVERIFY(!QFile::exists(spoolOf("s3")) || localIds("s3").size() == 1);
    QCOMPARE(serverIds().size(), 1);
}

QTEST_GUILESS_MAIN(TestCliRecordServer)
#include "tst_clirecordserver.moc"

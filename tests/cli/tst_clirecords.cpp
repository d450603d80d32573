// SPDX-License-Identifier: Apache-2.0
// Job records of tarnlink-cli on the simulated bench: what each job leaves
// (image hashes checked against the file), that a record that cannot be
// written leaves the job's result alone, and the records command's filters
// and forms.
#include "CliProcess.h"
#include "support/FileSizeLimit.h"

#include "TarnlinkVersion.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <csignal>
#include <unistd.h>

namespace {
// Exported as TARNLINK_STATION in initTestCase, so every record written by a child process is
// expected to carry exactly this station name.
const char *const Station = "line-3-station";

// CRC-32/MPEG-2 over the whole file, written here again so that it checks the tool.
QString crcMpeg2Text(const QByteArray &data)
{
    // Starts from all ones, feeds each byte in most-significant bit first and applies no final
    // inversion or reflection.
    uint32_t crc = 0xFFFFFFFFu;
    for (char c : data) {
        // Each byte goes into the top 8 bits of the register, and the inner loop then shifts it
        // out one bit at a time.
        crc ^= uint32_t(uint8_t(c)) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 0x80000000u ? crc << 1 ^ 0x04C11DB7u : crc << 1;
    }
    // Formats the register as lowercase hex, zero-padded to eight digits and prefixed with 0x; a
    // register of 0x1a2b gives "0x00001a2b".
    return QString("0x%1").arg(crc, 8, 16, QChar('0'));
}

// Builds deterministic image content that differs by seed. Values are taken modulo 253, so bytes
// 253 to 255 never appear. With seed 1 the bytes start 1, 38, 75, and index 7 gives (259 + 1) %
// 253 = 7.
QByteArray pattern(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 37 + seed) % 253);
    return bytes;
}
} // namespace

// Each test starts the tool as a child process against its own SQLite records file in the
// temporary directory. The records are then read back through the tool's own records command
// rather than by opening the database directly.
class TestCliRecords : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void jobLeavesItsRecord_data();
    void jobLeavesItsRecord();
    void rfJobLeavesItsFigures_data();
    void rfJobLeavesItsFigures();
    void gangHasOneRecordPerBridge();
    void interruptedJobIsRecordedAsStopped();
    void recordingFailureLeavesTheJobAlone_data();
    void recordingFailureLeavesTheJobAlone();
    void listingFilters_data();
    void listingFilters();
    void listingAsCsvAndExport();
    void listingRefusesBadFilters_data();
    void listingRefusesBadFilters();
    void listingWithoutDatabaseCreatesNone();

private:
    // Writes pattern(size, seed) into the temporary directory. It returns an empty string if the
    // file cannot be opened or fewer than size bytes are written.
    QString image(const QString &name, int size, int seed);
    // Only builds a path and never creates the file; tests pass distinct names so that no two rows
    // share a database.
    QString freshDatabase(const QString &name) const { return dir.filePath(name + ".sqlite"); }
    // Prefixes --sim and --records so that these global options precede the job arguments the
    // caller gives.
    static CliRun runJob(const QString &database, const QStringList &arguments);
    // Lists a database with --json and returns its records array, or an empty array on any
    // failure; callers then see the failure as a size mismatch.
    static QJsonArray records(const QString &database, const QStringList &filters = {});
    // Builds the three-job listing database at most once and caches its path in listing.
    QString listingDatabase();

    // Holds every image, database and export file written by these tests, and removes them all
    // when the object is destroyed.
    QTemporaryDir dir;
    QString flashImage;
    QString otpImage;
    // Stays empty until listingDatabase has built all three jobs, so a failed build is retried on
    // the next call.
    QString listing;
};

void TestCliRecords::initTestCase()
{
    QVERIFY(dir.isValid());
    // The child processes inherit it.
    qputenv("TARNLINK_STATION", Station);
    // Removes any inherited value so that only the --records argument chooses the database the
    // child processes use.
    qunsetenv("TARNLINK_RECORDS");
    // The 3000-byte flash image size is checked again in the gang test through image_size.
    flashImage = image("flash.bin", 3000, 1);
    otpImage = image("otp.bin", 1000, 2);
}

QString TestCliRecords::image(const QString &name, int size, int seed)
{
    QFile file(dir.filePath(name));
    // A short write counts as failure, so a truncated image never reaches a job.
    if (!file.open(QIODevice::WriteOnly) || file.write(pattern(size, seed)) != size)
        return QString();
    return file.fileName();
}

CliRun TestCliRecords::runJob(const QString &database, const QStringList &arguments)
{
    return CliProcess::run(QStringList{"--sim", "--records", database} + arguments);
}

QJsonArray TestCliRecords::records(const QString &database, const QStringList &filters)
{
    // The filters follow the records command, and --json makes a successful listing print exactly
    // one JSON line.
    const CliRun run = CliProcess::run(QStringList{"--records", database, "--json", "records"} + filters);
    // A non-zero exit or any number of JSON lines other than one yields an empty array rather than
    // a partial result.
    if (run.exitCode != 0 || run.jsonLines().size() != 1)
        return {};
    return run.jsonLines().first().value("records").toArray();
}

void TestCliRecords::jobLeavesItsRecord_data()
{
    QTest::addColumn<QStringList>("arguments");
    // step and failure are the expected failure_step and failure_text prefix; both are empty for
    // rows that end ok.
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("failure");
    // chipKnown tells whether the record should hold the chip id or an empty string.
    QTest::addColumn<bool>("chipKnown");
    QTest::newRow("flash") << QStringList{"flash", "FLASH"} << 0 << "flash"
                           << "ok"
                           << ""
                           << "" << true;
    QTest::newRow("otp") << QStringList{"otp", "OTP", "--yes"} << 0 << "otp"
                         << "ok"
                         << ""
                         << "" << true;
    // A blank chip makes the CRC check fail, so this row expects exit code 1 and failure_step
    // crc-check.
    QTest::newRow("crc-check of a blank chip") << QStringList{"crc-check"} << 1 << "crc-check"
                                               << "failed"
                                               << "crc-check"
                                               << "CRC check: fail" << true;
    QTest::newRow("mbist") << QStringList{"mbist"} << 0 << "mbist"
                           << "ok"
                           << ""
                           << "" << true;
    QTest::newRow("flash failing mid-job")
        << QStringList{"--sim-fault", "write-fails-mid-job", "flash", "FLASH"} << 1 << "flash"
        << "failed"
        << "writeFlash"
        << "download flash fail." << true;
    // With the no-chip fault the job stops at connect, so chip_id stays empty.
    QTest::newRow("flash without a chip") << QStringList{"--sim-fault", "no-chip", "flash", "FLASH"} << 1 << "flash"
                                          << "failed"
                                          << "connect"
                                          << "Read chip id fail" << false;
}

void TestCliRecords::jobLeavesItsRecord()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, kind);
    QFETCH(QString, result);
    QFETCH(QString, step);
    QFETCH(QString, failure);
    QFETCH(bool, chipKnown);
    // The FLASH and OTP placeholders pick the image. Jobs with neither, such as crc-check and
    // mbist, get an empty path, which later selects the no-image checks.
    const QString imagePath = arguments.contains("OTP") ? otpImage : arguments.contains("FLASH") ? flashImage : "";
    // The regex is anchored, so only arguments that are exactly a placeholder are replaced.
    arguments.replaceInStrings(QRegularExpression("^(FLASH|OTP)$"), imagePath);
    // The data tag names the database; "flash failing mid-job" becomes
    // flash-failing-mid-job.sqlite.
    const QString database = freshDatabase(QString(QTest::currentDataTag()).replace(' ', '-'));
    // One millisecond earlier than now, giving slack so that a start time stored at millisecond
    // precision is not rejected.
    const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);

    const CliRun run = runJob(database, arguments);
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, exitCode);
    // Even failing jobs must not warn, because a warning here is how the tool reports a record it
    // could not write.
    QVERIFY2(!run.errText().contains("warning"), qPrintable(run.errText()));

    const QJsonArray list = records(database);
    QCOMPARE(list.size(), 1);
    const QJsonObject record = list.first().toObject();
    // QUuid yields a null id for a malformed string, so this checks that the id parses as a UUID.
    QVERIFY(!QUuid(record.value("id").toString()).isNull());
    const QDateTime started = QDateTime::fromString(record.value("started_utc").toString(), Qt::ISODateWithMs);
    const QDateTime ended = QDateTime::fromString(record.value("ended_utc").toString(), Qt::ISODateWithMs);
    QVERIFY(started >= before && ended >= started && ended <= QDateTime::currentDateTimeUtc());
    // duration_ms is read as a double because JSON numbers are doubles. It must equal the gap
    // between the stored timestamps exactly.
    QCOMPARE(qint64(record.value("duration_ms").toDouble()), started.msecsTo(ended));
    QCOMPARE(record.value("station").toString(), QString(Station));
    QCOMPARE(record.value("program").toString(), QString("tarnlink-cli"));
    QCOMPARE(record.value("program_version").toString(), QString(TARNLINK_VERSION));
    QCOMPARE(record.value("link_kind").toString(), QString("spi"));
    QVERIFY(!record.value("link_path").toString().isEmpty());
    QCOMPARE(record.value("chip_id").toString(), chipKnown ? QString("0x2480") : QString());
    QCOMPARE(record.value("job_kind").toString(), kind);
    QCOMPARE(record.value("result").toString(), result);
    QCOMPARE(record.value("failure_step").toString(), step);
    // Successful jobs must store JSON null rather than an empty string. Failures are matched only
    // by prefix, so detail appended after the message is allowed.
    if (failure.isEmpty())
        QVERIFY(record.value("failure_text").isNull());
    else
        QVERIFY2(record.value("failure_text").toString().startsWith(failure),
                 qPrintable(record.value("failure_text").toString()));
    QVERIFY(record.value("parameters").isObject());

    // Image-less jobs must leave the image fields null; the remaining image checks are skipped.
    if (imagePath.isEmpty()) {
        QVERIFY(record.value("image_sha256").isNull());
        QVERIFY(record.value("image_size").isNull());
        return;
    }
    QFile file(imagePath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(record.value("image_name").toString(), QFileInfo(imagePath).fileName());
    QCOMPARE(record.value("image_size").toInt(), bytes.size());
    // The SHA-256 is expected as lowercase hex over the whole file, computed here independently of
    // the tool.
    QCOMPARE(record.value("image_sha256").toString(),
             QString(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
    QCOMPARE(record.value("image_crc32").toString(), crcMpeg2Text(bytes));
    // The parameters keep the absolute image path, while image_name holds only the file name.
    QCOMPARE(record.value("parameters").toObject().value("image").toString(), QFileInfo(imagePath).absoluteFilePath());
}

// The figures in the record are those the job printed as its result.
void TestCliRecords::rfJobLeavesItsFigures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QJsonObject>("parameters"); // a part of them
    QTest::addColumn<QStringList>("figures");    // the same in the record and in the job's result
    // Figure keys shared by both continuous-mode rows.
    const QStringList packets{"received", "missing", "perPercent", "expected"};
    QTest::newRow("rf continuous") << QStringList{"--link",  "usb", "rf",         "continuous",
                                                  "--times", "7",   "--duration", "1"}
                                   << 0 << "rf-continuous"
                                   << "usb"
                                   << "ok"
                                   << "" << QJsonObject{{"direction", "send"}, {"times", 7}, {"durationSeconds", 1}}
                                   << packets;
    QTest::newRow("rf continuous losing packets")
        << QStringList{"--link",     "usb",     "--sim-fault", "rf-packets-lost", "rf",
                       "continuous", "--times", "0",           "--duration",      "1"}
        << 0 << "rf-continuous"
        << "usb"
        << "ok"
        << "" << QJsonObject{{"expectedPackets", 0}} << packets;
    QTest::newRow("rf ber") << QStringList{"rf", "ber"} << 0 << "rf-ber"
                            << "spi"
                            << "ok"
                            << "" << QJsonObject{} << QStringList{"total", "errors", "berPercent", "pass"};
    // --no-chip-check lets the job get past connect, so it fails in rf-ber itself and only pass is
    // expected among the figures. Without that flag, as in the next row, it fails at connect and
    // no figures are recorded at all.
    QTest::newRow("rf ber without answers")
        << QStringList{"--sim-fault", "no-answer", "--no-chip-check", "rf", "ber"} << 4 << "rf-ber"
        << "spi"
        << "failed"
        << "rf-ber" << QJsonObject{} << QStringList{"pass"};
    QTest::newRow("rf ber without a chip") << QStringList{"--sim-fault", "no-answer", "rf", "ber"} << 4 << "rf-ber"
                                           << "spi"
                                           << "failed"
                                           << "connect" << QJsonObject{} << QStringList{};
    QTest::newRow("rf kmod") << QStringList{"--link", "usb", "rf", "kmod", "2M"} << 0 << "rf-kmod"
                             << "usb"
                             << "ok"
                             << "" << QJsonObject{{"rate", "2M"}} << QStringList{"code", "count"};
    QTest::newRow("rf kmod over uart") << QStringList{"--link", "uart", "rf", "kmod", "250K"} << 0 << "rf-kmod"
                                       << "uart"
                                       << "ok"
                                       << "" << QJsonObject{{"rate", "250K"}} << QStringList{"code", "count"};
}

void TestCliRecords::rfJobLeavesItsFigures()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, kind);
    QFETCH(QString, link);
    QFETCH(QString, result);
    QFETCH(QString, step);
    QFETCH(QJsonObject, parameters);
    QFETCH(QStringList, figures);
    const QString database = freshDatabase(QString(QTest::currentDataTag()).replace(' ', '-'));
    // --json comes first so that the job's result is one JSON line whose values can be compared
    // with the record.
    const CliRun run = runJob(database, QStringList{"--json"} + arguments);
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.jsonLines().size(), 1);
    const QJsonObject printed = run.jsonLines().first();

    const QJsonArray list = records(database);
    QCOMPARE(list.size(), 1);
    const QJsonObject record = list.first().toObject();
    QCOMPARE(record.value("job_kind").toString(), kind);
    QCOMPARE(record.value("link_kind").toString(), link);
    QVERIFY(!record.value("link_path").toString().isEmpty());
    QCOMPARE(record.value("result").toString(), result);
    QCOMPARE(record.value("failure_step").toString(), step);
    QCOMPARE(record.value("station").toString(), QString(Station));
    // Failed RF jobs must store exactly the printed error, not just a prefix of it, and that error
    // must not be empty.
    if (result != "ok")
        QVERIFY2(!printed.value("error").toString().isEmpty()
                     && record.value("failure_text").toString() == printed.value("error").toString(),
                 qPrintable(record.value("failure_text").toString()));
    QVERIFY(record.value("image_sha256").isNull());
    const QJsonObject recordParameters = record.value("parameters").toObject();
    // Only the keys listed in the row are compared, so other parameters the tool records do not
    // matter.
    for (const QString &key : parameters.keys())
        QCOMPARE(recordParameters.value(key), parameters.value(key));
    if (figures.isEmpty()) {
        // A job that produced no figures must store null rather than an empty object.
        QVERIFY(record.value("rf_figures").isNull());
        return;
    }
    const QJsonObject recordFigures = record.value("rf_figures").toObject();
    for (const QString &figure : figures) {
        QVERIFY2(recordFigures.contains(figure), qPrintable(figure));
        // The two QJsonValues are compared whole, so a number stored as a string would fail.
        QCOMPARE(recordFigures.value(figure), printed.value(figure));
    }
}

void TestCliRecords::gangHasOneRecordPerBridge()
{
    const QString database = freshDatabase("gang");
    // Three simulated bridges run one flash with --all. The fault carries a :1 suffix, and the
    // test expects exactly one of the three jobs to fail, giving exit code 1 overall.
    const CliRun run =
        runJob(database, {"--sim-bridges", "3", "--sim-fault", "write-fails-mid-job:1", "flash", flashImage, "--all"});
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 1);
    const QJsonArray list = records(database);
    QCOMPARE(list.size(), 3);
    QSet<QString> ids;
    QSet<QString> paths;
    int failed = 0;
    // The sets drop duplicates, so sizes of 3 prove that each bridge got its own id and link path.
    for (const QJsonValue &value : list) {
        const QJsonObject record = value.toObject();
        ids << record.value("id").toString();
        paths << record.value("link_path").toString();
        // The comparison converts to 0 or 1, counting failed records.
        failed += record.value("result").toString() == "failed";
        QCOMPARE(record.value("parameters").toObject().value("all").toBool(), true);
        QCOMPARE(record.value("image_size").toInt(), 3000);
    }
    QCOMPARE(ids.size(), 3);
    QCOMPARE(paths.size(), 3);
    QCOMPARE(failed, 1);
}

void TestCliRecords::interruptedJobIsRecordedAsStopped()
{
    const QString database = freshDatabase("interrupted");
    QProcess process;
    // --sim-latency slows the simulated job enough to interrupt it mid-stream, and --progress
    // makes it print progress lines as JSON.
    process.start(CliProcess::program(),
                  {"--sim", "--sim-latency", "20", "--records", database, "--json", "--progress", "flash", flashImage});
    QVERIFY(process.waitForStarted(120000));
    // Once the image is streaming.
    bool streaming = false;
    // Stops once a progress line reaches 10 or more. Lines that are not JSON parse to an empty
    // object and count as 0. If reading times out or the process ends first, streaming stays false
    // and the test fails.
    while (!streaming && process.waitForReadyRead(120000)) {
        while (process.canReadLine())
            streaming =
                streaming || QJsonDocument::fromJson(process.readLine()).object().value("progress").toInt() >= 10;
    }
    QVERIFY(streaming);
    // SIGINT is sent with kill because QProcess::terminate would send SIGTERM instead.
    QCOMPARE(::kill(pid_t(process.processId()), SIGINT), 0);
    QVERIFY(process.waitForFinished(120000));
    // 130 is 128 plus SIGINT's number 2, the usual exit status after an interrupt.
    QCOMPARE(process.exitCode(), 130);

    const QJsonArray list = records(database);
    QCOMPARE(list.size(), 1);
    const QJsonObject record = list.first().toObject();
    QCOMPARE(record.value("result").toString(), QString("stopped"));
    // The interrupted step is recorded as the failure step even though the result is stopped
    // rather than failed.
    QCOMPARE(record.value("failure_step").toString(), QString("writeFlash"));
    QVERIFY2(record.value("failure_text").toString().startsWith("interrupted by SIGINT"),
             qPrintable(record.value("failure_text").toString()));
}

void TestCliRecords::recordingFailureLeavesTheJobAlone_data()
{
    QTest::addColumn<bool>("fullDisk");
    QTest::newRow("read-only database") << false;
    QTest::newRow("full disk") << true;
}

void TestCliRecords::recordingFailureLeavesTheJobAlone()
{
    QFETCH(bool, fullDisk);
    const QString database = freshDatabase(fullDisk ? "full" : "read-only");
    // The first run creates the database and its first record while writing is still possible.
    QCOMPARE(runJob(database, {"flash", flashImage}).exitCode, 0);
    QCOMPARE(records(database).size(), 1);

    const QStringList arguments{"--sim", "--records", database, "flash", flashImage};
    CliRun run;
    if (fullDisk) {
        // The database is larger than this already; its log cannot grow.
        SKIP_WITHOUT_FILE_SIZE_LIMIT();
        // Caps any file the child writes at 4096 bytes.
        run = CliProcess::runWithFileSizeLimit(arguments, 4096);
    } else {
        // Removes write permission for everyone, so opening the database for writing fails.
        QVERIFY(QFile::setPermissions(database, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        QProcess process;
        // root writes any file: without CAP_DAC_OVERRIDE it meets the permissions like anyone.
        if (geteuid() == 0)
            process.start("setpriv", QStringList{"--bounding-set=-dac_override,-dac_read_search", CliProcess::program()}
                                         + arguments);
        else
            process.start(CliProcess::program(), arguments);
        QVERIFY(process.waitForFinished(120000));
        // A crash counts as not finished, which the next check rejects.
        run.finished = process.exitStatus() == QProcess::NormalExit;
        run.exitCode = process.exitCode();
        run.out = process.readAllStandardOutput();
        run.err = process.readAllStandardError();
    }
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    // The job's own outcome and output must be unchanged by the failed recording.
    QVERIFY2(run.outText().startsWith("flash successful"), qPrintable(run.outText()));
    // The warning must name a 36-character record id and the database path. The path is escaped
    // because it may contain regex metacharacters.
    QVERIFY2(run.errText().contains(QRegularExpression("warning: job record [0-9a-f-]{36} not written: "
                                                       + QRegularExpression::escape(database))),
             qPrintable(run.errText()));
    // Gives the owner write access back before listing. The count of 1 then shows the failed run
    // added nothing.
    QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(records(database).size(), 1);
}

// Two flash jobs of one image, one of them failing, and an OTP job.
QString TestCliRecords::listingDatabase()
{
    if (!listing.isEmpty())
        return listing;
    const QString database = freshDatabase("listing");
    // && stops at the first job that does not end as expected, leaving listing empty. The order is
    // fixed, so newest first reads failed flash, otp, ok flash.
    const bool made = runJob(database, {"flash", flashImage}).exitCode == 0
                      && runJob(database, {"otp", otpImage, "--yes"}).exitCode == 0
                      && runJob(database, {"--sim-fault", "write-fails-mid-job", "flash", flashImage}).exitCode == 1;
    if (made)
        listing = database;
    return listing;
}

void TestCliRecords::listingFilters_data()
{
    QTest::addColumn<QStringList>("filters");
    QTest::addColumn<QStringList>("kinds"); // newest first
    // All three jobs, newest first, so the failing flash comes before the otp job.
    QTest::newRow("all") << QStringList{} << QStringList{"flash", "otp", "flash"};
    QTest::newRow("kind") << QStringList{"--kind", "otp"} << QStringList{"otp"};
    // Only the last flash failed.
    QTest::newRow("result") << QStringList{"--result", "failed"} << QStringList{"flash"};
    QTest::newRow("image") << QStringList{"--image", "FLASH-SHA"} << QStringList{"flash", "flash"};
    // Both flash jobs share the image, and only the older one succeeded.
    QTest::newRow("image and result") << QStringList{"--image", "FLASH-SHA", "--result", "ok"} << QStringList{"flash"};
    QTest::newRow("since a span") << QStringList{"--since", "1d"} << QStringList{"flash", "otp", "flash"};
    // A date after every record matches none.
    QTest::newRow("since a later date") << QStringList{"--since", "2999-01-01"} << QStringList{};
}

void TestCliRecords::listingFilters()
{
    QFETCH(QStringList, filters);
    QFETCH(QStringList, kinds);
    const QString database = listingDatabase();
    QVERIFY(!database.isEmpty());
    QFile file(flashImage);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The placeholder becomes the flash image's SHA-256 in lowercase hex, the same form the tool
    // stores in image_sha256.
    filters.replaceInStrings("FLASH-SHA", QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
    QStringList found;
    for (const QJsonValue &record : records(database, filters))
        found << record.toObject().value("job_kind").toString();
    QCOMPARE(found, kinds);

    // The text listing: one line per record.
    const CliRun text = CliProcess::run(QStringList{"--records", database, "records"} + filters);
    QCOMPARE(text.exitCode, 0);
    const QStringList lines = text.outText().split('\n', Qt::SkipEmptyParts);
    // No match prints one message line; otherwise there is one line per record and no header.
    QCOMPARE(lines.size(), kinds.isEmpty() ? 1 : kinds.size());
    if (kinds.isEmpty())
        QVERIFY2(lines.first().startsWith("no job records match"), qPrintable(lines.first()));
}

void TestCliRecords::listingAsCsvAndExport()
{
    const QString database = listingDatabase();
    QVERIFY(!database.isEmpty());
    const CliRun csv = CliProcess::run({"--records", database, "records", "--csv", "--kind", "flash"});
    QCOMPARE(csv.exitCode, 0);
    // Split keeps empty parts: a header plus the two flash records gives 3, and a trailing newline
    // would add a fourth.
    const QStringList lines = csv.outText().split('\n');
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines.first().startsWith("id,started_utc,ended_utc,station,"), qPrintable(lines.first()));
    // The first data row is the newest flash job.
    QVERIFY(lines.at(1).contains(",flash,") && lines.at(1).contains(Station));

    const QString exported = dir.filePath("export.csv");
    const CliRun run =
        CliProcess::run({"--records", database, "records", "export", "--csv", exported, "--kind", "flash"});
    QCOMPARE(run.exitCode, 0);
    // The count of 2 is the two flash records that --kind flash selects.
    QCOMPARE(run.outText(), QString("2 records written to %1").arg(exported));
    QFile file(exported);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The exported file, trimmed, must equal the --csv listing, so both paths write the same
    // header and rows.
    QCOMPARE(QString::fromUtf8(file.readAll()).trimmed(), csv.outText());
}

void TestCliRecords::listingRefusesBadFilters_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("result") << QStringList{"records", "--result", "maybe"} << "--result takes ok, failed or stopped";
    QTest::newRow("image") << QStringList{"records", "--image", "abc"} << "--image takes the image's SHA-256";
    QTest::newRow("since") << QStringList{"records", "--since", "yesterday"} << "--since takes a date";
    QTest::newRow("export without --csv") << QStringList{"records", "export", "out.csv"} << "add --csv";
    QTest::newRow("csv and json") << QStringList{"records", "--csv", "--json"} << "choose one";
    // A job command must reject listing filters instead of ignoring them.
    QTest::newRow("filter on a job") << QStringList{"mbist", "--kind", "otp"} << "mbist does not take --kind";
}

void TestCliRecords::listingRefusesBadFilters()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const CliRun run = CliProcess::run(QStringList{"--records", freshDatabase("refused")} + arguments);
    // Every refused form exits with 2.
    QCOMPARE(run.exitCode, 2);
    // With --json the failure is a JSON result on standard output.
    const QString said = run.errText() + run.outText();
    QVERIFY2(said.contains(message), qPrintable(said));
    // A refused command must not leave a database file behind.
    QVERIFY(!QFile::exists(freshDatabase("refused")));
}

void TestCliRecords::listingWithoutDatabaseCreatesNone()
{
    // The directory none does not exist, so this path has never been created.
    const QString database = dir.filePath("none/records.sqlite");
    const CliRun run = CliProcess::run({"--records", database, "records"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.outText().startsWith("no job records match"), qPrintable(run.outText()));
    // An empty listing must create neither the database nor its directory's file.
    QVERIFY(!QFile::exists(database));
}

// Runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestCliRecords)
#include "tst_clirecords.moc"

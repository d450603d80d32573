// SPDX-License-Identifier: Apache-2.0
// Job records of the window, on the simulated bench: what each job of the
// DOWNLOAD and RF_TEST pages leaves in the records (image hashes checked
// against the file, RF figures against what the page showed), that a record
// that cannot be written is shown and leaves the job alone, and the
// "Records" view's listing, filters and export.
#include "support/EnvironmentOverride.h"
#include "support/FilePermissionsEnforced.h"
#include "support/FileSizeLimit.h"
#include "support/ModalDialogAnswerer.h"
#include "support/StagingFolders.h"

#include "TarnlinkVersion.h"
#include "app/MainWindow.h"
#include "app/RecordsControl.h"
#include "app/RecordSettingsDialog.h"
#include "app/RecordsDialog.h"
#include "download/QHID_Download.h"
#include "link/QHID_Basic_Class.h"
#include "records/JobRecorder.h"
#include "records/RecordFormat.h"
#include "records/RecordStore.h"
#include "rftest/RF_Test.h"
#include "sim/SimBench.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUuid>
#include <QtTest>

#include <functional>
#include <memory>
#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace {
constexpr int WaitMs = 30000;
// A report every 4 ms, which a reader keeps up with on most machines.
constexpr int StreamIntervalUs = 4000;
const char *const Station = "line-3-window";

// Windows has no account that read-only files do not stop.
bool runsAsRoot()
{
#ifdef Q_OS_WIN
    return false;
#else
    return geteuid() == 0;
#endif
}

// CRC-32/MPEG-2 over the whole file, written here again so that it checks the program.
QString crcMpeg2Text(const QByteArray &data)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (char c : data) {
        crc ^= uint32_t(uint8_t(c)) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 0x80000000u ? crc << 1 ^ 0x04C11DB7u : crc << 1;
    }
    return QString("0x%1").arg(crc, 8, 16, QChar('0'));
}

QByteArray pattern(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 37 + seed) % 253);
    return bytes;
}

QJsonObject jsonObject(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

enum class Job { Flash, Otp, CrcCheck, Mbist, RfContinuous, RfBer, RfKmod };
enum class Fault { None, WriteFailsMidJob, NoChip, LostPackets };
} // namespace

Q_DECLARE_METATYPE(Job)
Q_DECLARE_METATYPE(Fault)

class TestWindowRecords : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fileMenuOffersTheRecords();
    void jobLeavesItsRecord_data();
    void jobLeavesItsRecord();
    void recordingFailureIsShownAndLeavesTheJobAlone_data();
    void recordingFailureIsShownAndLeavesTheJobAlone();
    void recordsViewFilters_data();
    void recordsViewFilters();
    void recordsViewRefusesBadFilters_data();
    void recordsViewRefusesBadFilters();
    void recordsViewExports();
    void recordsViewOfNoDatabaseCreatesNone();
    void destinationComesFromTheSettings_data();
    void destinationComesFromTheSettings();
    void settingsDialogChangesTheDestination();
    void settingsDialogRefusesAPassword();

private:
    template<typename T>
    T *child(QObject *parent, const char *name)
    {
        T *found = parent->findChild<T *>(name);
        if (!found)
            qFatal("no widget %s", name);
        return found;
    }
    QString databasePath() const { return window->jobRecords()->databasePath(); }
    // Every record written so far, newest first.
    QVector<JobRecord> storedRecords();
    // Runs `job` through its page as a user would; the page's own log
    // lines come back.
    QStringList runJob(Job job);
    QStringList downloadLog();
    void runDownloadJob(bool otp);
    void runRfJob(Job job);
    RecordsDialog *openRecordsView();
    void fillListing();
    // Opens "Record settings..." and runs `steps` on the dialog while it is up.
    void editRecordSettings(const std::function<void(RecordSettingsDialog *)> &steps);
    void makeWindow();

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<StagingFolders> staging;
    std::unique_ptr<EnvironmentOverride> dataHome;
    std::unique_ptr<SimBench> bench;
    SimHidDevice *bridge = nullptr;
    SimHidDevice *usbAdapter = nullptr;
    std::unique_ptr<ModalDialogAnswerer> boxes;
    std::unique_ptr<MainWindow> window;
    QString imagePath;
    QString previousDir;
    QString settingsPath;
};

void TestWindowRecords::initTestCase()
{
    qputenv("TARNLINK_STATION", Station);
}

void TestWindowRecords::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    staging = std::make_unique<StagingFolders>(dir->path());
    // The records go to the data folder of this case.
    dataHome = std::make_unique<EnvironmentOverride>("XDG_DATA_HOME", QFile::encodeName(dir->filePath("data")));
    previousDir = QDir::currentPath();
    QDir::setCurrent(dir->path());
    bench = std::make_unique<SimBench>();
    bench->chip().setBerCounts(100000, 37);
    bridge = bench->plugBridge();
    usbAdapter = bench->plugUsbAdapter();
    SimPackageStream stream = bench->usbAdapterModel().packageGenerator().stream();
    stream.intervalUs = StreamIntervalUs;
    bench->usbAdapterModel().packageGenerator().setStream(stream);
    settingsPath = dir->filePath("Tarnlink.ini");
    {
        QSettings store(settingsPath, QSettings::IniFormat);
        store.setValue("MAIN_SETTING/full feature", true);
#ifdef Q_OS_WIN
        // Windows' data folder comes from the system, not from a variable.
        store.setValue("RECORDS/local file", dir->filePath("data/Tarnlink/records.sqlite"));
#endif
    }
    // Yes confirms an OTP write; a warning is closed.
    boxes = std::make_unique<ModalDialogAnswerer>(QMessageBox::Yes);
    makeWindow();
    QCOMPARE(databasePath(), dir->filePath("data/Tarnlink/records.sqlite"));
}

void TestWindowRecords::makeWindow()
{
    window.reset();
    window = std::make_unique<MainWindow>(settingsPath);
    window->show();
}

void TestWindowRecords::cleanup()
{
    window.reset();
    boxes.reset();
    bench.reset();
    QDir::setCurrent(previousDir);
    dataHome.reset();
    staging.reset();
    dir.reset();
}

QVector<JobRecord> TestWindowRecords::storedRecords()
{
    JobRecorder *recorder = window->jobRecords()->recorder();
    if (recorder && !recorder->waitUntilIdle(WaitMs))
        qWarning("records still not written");
    QVector<JobRecord> records;
    if (!QFileInfo::exists(databasePath()))
        return records;
    RecordStore store(databasePath());
    if (!store.find(RecordFilter(), &records))
        qWarning("%s", qPrintable(store.lastError()));
    return records;
}

QStringList TestWindowRecords::downloadLog()
{
    QStringList lines;
    for (const QString &line :
         child<QPlainTextEdit>(window->downloadWorkPage(), "plainTextEdit_log")->toPlainText().split('\n'))
        lines << line.mid(line.indexOf(">>>") + 3).trimmed();
    return lines;
}

void TestWindowRecords::runDownloadJob(bool otp)
{
    QHID_Download *page = window->downloadWorkPage();
    imagePath = dir->filePath(otp ? "otp.bin" : "flash.bin");
    QFile image(imagePath);
    QVERIFY(image.open(QIODevice::WriteOnly));
    image.write(pattern(otp ? 1000 : 3000, otp ? 2 : 1));
    image.close();
    child<QLineEdit>(page, "QLineEdit_downFile")->setText(imagePath);
    child<QCheckBox>(page, "checkBox_otpDownload")->setChecked(otp);
    child<QPushButton>(page, "pushButton_down")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window->currentDevice()->isBusy(), WaitMs);
}

void TestWindowRecords::runRfJob(Job job)
{
    child<QAction>(window.get(), "actionUSB_U")->trigger();
    QCOMPARE(window->currentLinkMode(), int(MainWindow::UsbMode));
    child<QToolButton>(window.get(), "toolButton_rf")->click();
    RF_Test *page = window->rfTestWorkPage();
    switch (job) {
    case Job::RfContinuous:
        child<QPushButton>(page, "pushButton_continuous_test")->click();
        QTRY_VERIFY_WITH_TIMEOUT(page->statistics().rows().size() >= 3, WaitMs);
        child<QPushButton>(page, "pushButton_continuous_stop")->click();
        break;
    case Job::RfBer: child<QPushButton>(page, "pushButton_berTest")->click(); break;
    case Job::RfKmod: child<QPushButton>(page, "pushButton_kmod_2m")->click(); break;
    default: QFAIL("not an RF job");
    }
}

QStringList TestWindowRecords::runJob(Job job)
{
    switch (job) {
    case Job::Flash: runDownloadJob(false); break;
    case Job::Otp: runDownloadJob(true); break;
    case Job::CrcCheck: child<QPushButton>(window->downloadWorkPage(), "pushButton_crcCheck")->click(); break;
    case Job::Mbist: child<QPushButton>(window->downloadWorkPage(), "pushButton_mbistCheck")->click(); break;
    default:
        runRfJob(job);
        return child<QPlainTextEdit>(window->rfTestWorkPage(), "plainTextEdit_log")->toPlainText().split('\n');
    }
    return downloadLog();
}

void TestWindowRecords::fileMenuOffersTheRecords()
{
    const QList<QAction *> actions = child<QMenu>(window.get(), "menuFile_F")->actions();
    QAction *records = child<QAction>(window.get(), "actionRecords");
    QVERIFY(actions.contains(records));
    QCOMPARE(records->text(), QString("Records..."));
    // Before Exit, which stays last.
    QCOMPARE(actions.last()->objectName(), QString("actionExit"));
}

void TestWindowRecords::jobLeavesItsRecord_data()
{
    QTest::addColumn<Job>("job");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("logLine"); // the page's own word on the job
    QTest::addColumn<bool>("chipKnown");
    QTest::newRow("flash") << Job::Flash << Fault::None << "flash"
                           << "ok"
                           << ""
                           << ""
                           << "Download successful" << true;
    QTest::newRow("flash failing mid-job") << Job::Flash << Fault::WriteFailsMidJob << "flash"
                                           << "failed"
                                           << "writeFlash"
                                           << "download flash fail."
                                           << "Download failed @ download flash fail." << true;
    QTest::newRow("flash without a chip") << Job::Flash << Fault::NoChip << "flash"
                                          << "failed"
                                          << "chip check"
                                          << "Read chip id fail"
                                          << "Read chip id fail" << false;
    QTest::newRow("otp") << Job::Otp << Fault::None << "otp"
                         << "ok"
                         << ""
                         << ""
                         << "Download successful" << true;
    QTest::newRow("crc-check of a blank chip") << Job::CrcCheck << Fault::None << "crc-check"
                                               << "failed"
                                               << "crc-check"
                                               << "CRC check: fail"
                                               << "Read CRC status done." << true;
    QTest::newRow("mbist") << Job::Mbist << Fault::None << "mbist"
                           << "ok"
                           << ""
                           << ""
                           << "Read Mbist status done." << true;
    QTest::newRow("rf continuous") << Job::RfContinuous << Fault::None << "rf-continuous"
                                   << "ok"
                                   << ""
                                   << ""
                                   << "Stop continuous transmission test." << false;
    QTest::newRow("rf continuous losing packets") << Job::RfContinuous << Fault::LostPackets << "rf-continuous"
                                                  << "ok"
                                                  << ""
                                                  << ""
                                                  << "Stop continuous transmission test." << false;
    QTest::newRow("rf ber") << Job::RfBer << Fault::None << "rf-ber"
                            << "ok"
                            << ""
                            << ""
                            << "Read BER--Total count=" << false;
    QTest::newRow("rf kmod 2M") << Job::RfKmod << Fault::None << "rf-kmod"
                                << "ok"
                                << ""
                                << ""
                                << "KMOD calibration 2M OK" << false;
}

void TestWindowRecords::jobLeavesItsRecord()
{
    QFETCH(Job, job);
    QFETCH(Fault, fault);
    QFETCH(QString, kind);
    QFETCH(QString, result);
    QFETCH(QString, step);
    QFETCH(QString, failure);
    QFETCH(QString, logLine);
    QFETCH(bool, chipKnown);
    switch (fault) {
    case Fault::None: break;
    case Fault::WriteFailsMidJob: bench->bridgeModel().injectFault(SimSpiBridge::Fault::WriteFails, 10); break;
    case Fault::NoChip: bench->chip().setDetached(true); break;
    case Fault::LostPackets: {
        SimPackageStream stream = bench->usbAdapterModel().packageGenerator().stream();
        stream.gapEvery = 10;
        bench->usbAdapterModel().packageGenerator().setStream(stream);
        break;
    }
    }
    const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
    const QStringList log = runJob(job);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(!log.filter(logLine).isEmpty(), qPrintable(log.join('\n')));

    const QVector<JobRecord> records = storedRecords();
    QCOMPARE(records.size(), 1);
    const JobRecord &record = records.first();
    QVERIFY(!QUuid(record.id).isNull());
    QVERIFY(record.started >= before && record.ended >= record.started);
    QVERIFY(record.ended <= QDateTime::currentDateTimeUtc());
    QCOMPARE(record.durationMs, record.started.msecsTo(record.ended));
    QCOMPARE(record.station, QString(Station));
    QCOMPARE(record.program, QCoreApplication::applicationName());
    QCOMPARE(record.programVersion, QString(TARNLINK_VERSION));
    const bool rf = kind.startsWith("rf-");
    QCOMPARE(record.linkKind, QString(rf ? "usb" : "spi"));
    QCOMPARE(record.linkPath, QString::fromStdString((rf ? usbAdapter : bridge)->path()));
    QCOMPARE(record.chipId, chipKnown ? QString("0x2480") : QString());
    QCOMPARE(record.jobKind, kind);
    QCOMPARE(JobRecord::resultName(record.result), result);
    QCOMPARE(record.failureStep, step);
    if (failure.isEmpty())
        QVERIFY2(record.failureText.isEmpty(), qPrintable(record.failureText));
    else
        QVERIFY2(record.failureText.startsWith(failure), qPrintable(record.failureText));

    if (job == Job::Flash || job == Job::Otp) {
        QFile file(imagePath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(record.imageName, QFileInfo(imagePath).fileName());
        QCOMPARE(record.imageSize, qint64(bytes.size()));
        QCOMPARE(record.imageSha256, QString(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
        QCOMPARE(record.imageCrc32, crcMpeg2Text(bytes));
        QCOMPARE(jsonObject(record.parameters).value("image").toString(), QFileInfo(imagePath).absoluteFilePath());
    } else {
        QCOMPARE(record.imageSize, qint64(-1));
        QVERIFY(record.imageSha256.isEmpty());
    }

    const QJsonObject figures = jsonObject(record.rfFigures);
    const QJsonObject parameters = jsonObject(record.parameters);
    switch (job) {
    case Job::RfContinuous: {
        const PacketFigures &shown = window->rfTestWorkPage()->statistics().summary();
        QVERIFY(shown.received >= 3);
        QCOMPARE(figures.value("received").toInt(), int(shown.received));
        QCOMPARE(figures.value("missing").toInt(), int(shown.missing));
        QCOMPARE(figures.value("perPercent").toDouble(), shown.perPercent());
        // Only a lossy stream must show missing packets; without one, a reader
        // held up by a loaded (or sanitized) machine may still lose a report,
        // and the record must then say so like the page.
        if (fault == Fault::LostPackets)
            QVERIFY(shown.missing > 0);
        QCOMPARE(parameters.value("direction").toString(), QString("send"));
        QCOMPARE(parameters.value("length").toInt(), 20);
        QCOMPARE(parameters.value("times").toInt(), 5);
        break;
    }
    case Job::RfBer:
        QCOMPARE(figures.value("total").toInt(), 100000);
        QCOMPARE(figures.value("errors").toInt(), 37);
        QCOMPARE(figures.value("berPercent").toDouble(), 0.037);
        QCOMPARE(figures.value("pass").toBool(), true);
        break;
    case Job::RfKmod:
        QCOMPARE(parameters.value("rate").toString(), QString("2M"));
        QCOMPARE(figures.value("count").toInt(), 512);
        QCOMPARE(figures.value("code").toInt(), 0x12c);
        QCOMPARE(figures.value("codeWritten").toBool(), true);
        break;
    default: QVERIFY(record.rfFigures.isEmpty());
    }
    QVERIFY(!child<QLabel>(window.get(), "recordFailureLabel")->isVisible());
}

void TestWindowRecords::recordingFailureIsShownAndLeavesTheJobAlone_data()
{
    QTest::addColumn<bool>("fullDisk");
    QTest::newRow("read-only database") << false;
    QTest::newRow("full disk") << true;
}

void TestWindowRecords::recordingFailureIsShownAndLeavesTheJobAlone()
{
    QFETCH(bool, fullDisk);
    QLabel *shown = child<QLabel>(window.get(), "recordFailureLabel");
    QHID_Download *page = window->downloadWorkPage();
    // A first check makes the database; its record is written.
    runJob(Job::Mbist);
    QCOMPARE(storedRecords().size(), 1);
    const QString database = databasePath();

    QStringList log;
    {
        std::unique_ptr<FilePermissionsEnforced> permissions;
        std::unique_ptr<FileSizeLimit> limit;
        if (fullDisk) {
            SKIP_WITHOUT_FILE_SIZE_LIMIT();
            // The database is larger than this already; its log cannot grow.
            limit = std::make_unique<FileSizeLimit>(4096);
        } else {
            QVERIFY(QFile::setPermissions(database, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
#ifdef Q_OS_WIN
            if (QFile(database).open(QIODevice::ReadWrite))
                QSKIP("a read-only file can be written here (Wine run by root)");
#endif
            // The recorder's thread is made afresh with the next record: it
            // meets the permissions even when this runs as root.
            window->jobRecords()->setDatabasePath(QString());
            window->jobRecords()->setDatabasePath(database);
            if (runsAsRoot()) {
                permissions = std::make_unique<FilePermissionsEnforced>();
                QVERIFY(permissions->isActive());
            }
        }
        child<QPlainTextEdit>(page, "plainTextEdit_log")->clear();
        log = runJob(Job::Mbist);
        JobRecorder *recorder = window->jobRecords()->recorder();
        QVERIFY(recorder->waitUntilIdle(WaitMs));
        QCOMPARE(recorder->failureCount(), 1);
    }
    // The check's own result as without the failure.
    QVERIFY2(log.contains("Read Mbist status done."), qPrintable(log.join('\n')));
    QVERIFY(child<QCheckBox>(page, "checkBox_mbistDone")->isChecked());
    QVERIFY(child<QCheckBox>(page, "checkBox_mbistPass")->isChecked());
    QVERIFY(!window->currentDevice()->isBusy());
    // Shown in the status bar, naming the database; no box.
    QTRY_VERIFY_WITH_TIMEOUT(shown->isVisible(), WaitMs);
    QVERIFY2(shown->text().startsWith("Job record not written: " + database), qPrintable(shown->text()));
    QVERIFY2(boxes->texts.isEmpty(), qPrintable(boxes->texts.join('|')));

    // Writable again: the next record is written, and the notice goes.
    QVERIFY(QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner));
    window->jobRecords()->setDatabasePath(QString());
    window->jobRecords()->setDatabasePath(database);
    runJob(Job::Mbist);
    QCOMPARE(storedRecords().size(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(!shown->isVisible(), WaitMs);
}

// Four records: flash ok, OTP ok, flash failed (the same image as the
// first), an MBIST a day earlier.
void TestWindowRecords::fillListing()
{
    RecordStore store(databasePath());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto add = [&store](const char *kind, JobRecord::Result result, const QString &sha, const QDateTime &at) {
        JobRecord record = JobRecord::begin(kind);
        record.started = at;
        record.linkKind = "spi";
        if (!sha.isEmpty())
            record.setImage(QString(kind) + ".bin", 1000, sha, 0x1234);
        record.finish(result, result == JobRecord::Result::Ok ? QString() : "writeFlash",
                      result == JobRecord::Result::Ok ? QString() : "download flash fail.");
        record.ended = at.addMSecs(5);
        record.durationMs = 5;
        QVERIFY2(store.add(record), qPrintable(store.lastError()));
    };
    add("mbist", JobRecord::Result::Ok, QString(), now.addDays(-1));
    add("flash", JobRecord::Result::Ok, QString(64, 'a'), now.addSecs(-30));
    add("otp", JobRecord::Result::Ok, QString(64, 'b'), now.addSecs(-20));
    add("flash", JobRecord::Result::Failed, QString(64, 'a'), now.addSecs(-10));
}

RecordsDialog *TestWindowRecords::openRecordsView()
{
    child<QAction>(window.get(), "actionRecords")->trigger();
    auto *dialog = window->jobRecords()->recordsDialog();
    // A view that never shows counts as no view.
    if (dialog && !QTest::qWaitForWindowExposed(dialog))
        return nullptr;
    return dialog;
}

void TestWindowRecords::recordsViewFilters_data()
{
    QTest::addColumn<QString>("since");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("image");
    QTest::addColumn<QStringList>("kinds"); // newest first
    QTest::newRow("all") << ""
                         << ""
                         << ""
                         << "" << QStringList{"flash", "otp", "flash", "mbist"};
    QTest::newRow("kind") << ""
                          << "otp"
                          << ""
                          << "" << QStringList{"otp"};
    QTest::newRow("result") << ""
                            << ""
                            << "failed"
                            << "" << QStringList{"flash"};
    QTest::newRow("image") << ""
                           << ""
                           << "" << QString(64, 'A') << QStringList{"flash", "flash"};
    QTest::newRow("image and result") << ""
                                      << ""
                                      << "ok" << QString(64, 'a') << QStringList{"flash"};
    QTest::newRow("since a span") << "12h"
                                  << ""
                                  << ""
                                  << "" << QStringList{"flash", "otp", "flash"};
    QTest::newRow("since a later date") << "2999-01-01"
                                        << ""
                                        << ""
                                        << "" << QStringList{};
}

void TestWindowRecords::recordsViewFilters()
{
    QFETCH(QString, since);
    QFETCH(QString, kind);
    QFETCH(QString, result);
    QFETCH(QString, image);
    QFETCH(QStringList, kinds);
    fillListing();
    RecordsDialog *dialog = openRecordsView();
    QVERIFY(dialog);
    QTRY_COMPARE_WITH_TIMEOUT(dialog->listedRecords().size(), 4, WaitMs);

    QSignalSpy listed(dialog, &RecordsDialog::listed);
    auto *kindBox = child<QComboBox>(dialog, "kindBox");
    auto *resultBox = child<QComboBox>(dialog, "resultBox");
    kindBox->setCurrentIndex(kind.isEmpty() ? 0 : kindBox->findData(kind));
    resultBox->setCurrentIndex(result.isEmpty() ? 0 : resultBox->findData(result));
    const QList<QPair<QString, QString>> edits{{"sinceEdit", since}, {"imageEdit", image}};
    for (const auto &edit : edits) {
        auto *line = child<QLineEdit>(dialog, qPrintable(edit.first));
        line->setText(edit.second);
        QTest::keyClick(line, Qt::Key_Return);
    }
    // The answer to the last filter change is the one shown.
    QTRY_VERIFY_WITH_TIMEOUT(!listed.isEmpty(), WaitMs);
    child<QPushButton>(dialog, "refreshButton")->click();
    listed.clear();
    QVERIFY(listed.wait(WaitMs));

    QStringList found;
    for (const JobRecord &record : dialog->listedRecords())
        found << record.jobKind;
    QCOMPARE(found, kinds);
    auto *table = child<QTableWidget>(dialog, "recordsTable");
    QCOMPARE(table->rowCount(), kinds.size());
    for (int row = 0; row < kinds.size(); ++row)
        QCOMPARE(table->item(row, 1)->text(), kinds[row]);
    QCOMPARE(child<QPushButton>(dialog, "exportButton")->isEnabled(), !kinds.isEmpty());
}

void TestWindowRecords::recordsViewRefusesBadFilters_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("since") << "sinceEdit"
                           << "yesterday"
                           << "Since: \"yesterday\" is neither a date";
    QTest::newRow("image") << "imageEdit"
                           << "abc"
                           << "Image SHA-256: 64 hex digits are needed.";
}

void TestWindowRecords::recordsViewRefusesBadFilters()
{
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(QString, message);
    fillListing();
    RecordsDialog *dialog = openRecordsView();
    QVERIFY(dialog);
    QTRY_COMPARE_WITH_TIMEOUT(dialog->listedRecords().size(), 4, WaitMs);
    auto *line = child<QLineEdit>(dialog, qPrintable(edit));
    line->setText(text);
    QTest::keyClick(line, Qt::Key_Return);
    QVERIFY2(child<QLabel>(dialog, "recordsStatus")->text().startsWith(message),
             qPrintable(child<QLabel>(dialog, "recordsStatus")->text()));
    // What was listed stays.
    QCOMPARE(dialog->listedRecords().size(), 4);
}

void TestWindowRecords::recordsViewExports()
{
    fillListing();
    RecordsDialog *dialog = openRecordsView();
    QVERIFY(dialog);
    QTRY_COMPARE_WITH_TIMEOUT(dialog->listedRecords().size(), 4, WaitMs);
    auto *kindBox = child<QComboBox>(dialog, "kindBox");
    kindBox->setCurrentIndex(kindBox->findData("flash"));
    QTRY_COMPARE_WITH_TIMEOUT(dialog->listedRecords().size(), 2, WaitMs);

    // An older file of that name is replaced whole.
    const QString exported = dir->filePath("export.csv");
    QFile old(exported);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(100000, 'x'));
    old.close();
    boxes->acceptOverwrite = true;
    boxes->fileAnswers << exported;
    child<QPushButton>(dialog, "exportButton")->click();
    QVERIFY(boxes->fileAnswers.isEmpty());
    QFile file(exported);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray csv = file.readAll();
    QCOMPARE(csv, RecordFormat::csv(dialog->listedRecords()));
    const QList<QByteArray> lines = csv.split('\n');
    QCOMPARE(lines.size(), 4); // header, two records, the end
    QVERIFY(lines.at(0).startsWith("id,started_utc,ended_utc,station,"));
    QVERIFY(lines.at(1).contains(",flash,") && lines.at(2).contains(",flash,"));
    QCOMPARE(child<QLabel>(dialog, "recordsStatus")->text(), QString("2 record(s) written to %1.").arg(exported));

    // A folder that is not there: a warning, and no file.
    const QString nowhere = dir->filePath("missing/export.csv");
    boxes->fileAnswers << nowhere;
    child<QPushButton>(dialog, "exportButton")->click();
    QCOMPARE(boxes->texts.size(), 1);
    QVERIFY2(boxes->texts.first().startsWith("Records not exported: "), qPrintable(boxes->texts.first()));
    QVERIFY(!QFileInfo::exists(nowhere));
}

void TestWindowRecords::recordsViewOfNoDatabaseCreatesNone()
{
    RecordsDialog *dialog = openRecordsView();
    QVERIFY(dialog);
    QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(dialog, "recordsStatus")->text(), QString("0 record(s) match."), WaitMs);
    QVERIFY(!child<QPushButton>(dialog, "exportButton")->isEnabled());
    QVERIFY(!QFileInfo::exists(databasePath()));
}

void TestWindowRecords::destinationComesFromTheSettings_data()
{
    QTest::addColumn<QString>("localFile"); // under the case's folder; empty: not in the settings
    QTest::addColumn<QString>("serverUrl");
    QTest::addColumn<QString>("expectedFile"); // empty: the default
    QTest::addColumn<QString>("expectedServer");
    QTest::newRow("none") << ""
                          << ""
                          << ""
                          << "";
    QTest::newRow("a local file") << "line/records.sqlite"
                                  << ""
                                  << "line/records.sqlite"
                                  << "";
    QTest::newRow("a server") << "spool.sqlite"
                              << "postgresql://station3@db.line.example:5433/records"
                              << "spool.sqlite"
                              << "postgresql://station3@db.line.example:5433/records";
    // A password never counts: the records stay local.
    QTest::newRow("a server with a password") << "spool.sqlite"
                                              << "postgresql://station3:secret@db.line.example/records"
                                              << "spool.sqlite"
                                              << "";
}

void TestWindowRecords::destinationComesFromTheSettings()
{
    QFETCH(QString, localFile);
    QFETCH(QString, serverUrl);
    QFETCH(QString, expectedFile);
    QFETCH(QString, expectedServer);
    window.reset();
    {
        QSettings store(settingsPath, QSettings::IniFormat);
        if (!localFile.isEmpty())
            store.setValue("RECORDS/local file", dir->filePath(localFile));
        if (!serverUrl.isEmpty())
            store.setValue("RECORDS/server url", serverUrl);
    }
    makeWindow();
    const RecordDestination destination = window->jobRecords()->destination();
    QCOMPARE(destination.localPath,
             expectedFile.isEmpty() ? dir->filePath("data/Tarnlink/records.sqlite") : dir->filePath(expectedFile));
    QCOMPARE(destination.serverUrl, expectedServer);

    // Kept as it stands when the window closes; a refused address is gone.
    window->close();
    window.reset();
    QSettings saved(settingsPath, QSettings::IniFormat);
    QCOMPARE(saved.value("RECORDS/local file").toString(), destination.localPath);
    QCOMPARE(saved.value("RECORDS/server url").toString(), expectedServer);
    QFile file(settingsPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("secret"));
}

void TestWindowRecords::editRecordSettings(const std::function<void(RecordSettingsDialog *)> &steps)
{
    bool ran = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<RecordSettingsDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || ran)
            return;
        ran = true;
        steps(dialog);
        // A dialog the steps left open is cancelled.
        if (dialog->isVisible())
            dialog->reject();
    });
    poll.start(10);
    child<QAction>(window.get(), "actionRecordSettings")->trigger();
    QVERIFY(ran);
}

void TestWindowRecords::settingsDialogChangesTheDestination()
{
    QVERIFY(child<QMenu>(window.get(), "menuFile_F")
                ->actions()
                .contains(child<QAction>(window.get(), "actionRecordSettings")));
    const QString chosen = dir->filePath("line/station-3.sqlite");
    QString shownPath;
    QString note;
    editRecordSettings([&](RecordSettingsDialog *dialog) {
        auto *file = child<QLineEdit>(dialog, "recordsFileEdit");
        shownPath = file->text();
        note = child<QLabel>(dialog, "recordsPasswordNote")->text();
        file->setText(chosen);
        child<QDialogButtonBox>(dialog, "")->button(QDialogButtonBox::Ok)->click();
    });
    QCOMPARE(shownPath, QDir::toNativeSeparators(dir->filePath("data/Tarnlink/records.sqlite")));
    QVERIFY2(note.contains("~/.pgpass") && note.contains("service file"), qPrintable(note));
    QCOMPARE(window->jobRecords()->destination(), (RecordDestination{chosen, QString()}));

    // The next job's record goes there.
    runJob(Job::Mbist);
    QCOMPARE(storedRecords().size(), 1);
    QVERIFY(QFileInfo::exists(chosen));
    QVERIFY(!QFileInfo::exists(dir->filePath("data/Tarnlink/records.sqlite")));
    window->close();
    QCOMPARE(QSettings(settingsPath, QSettings::IniFormat).value("RECORDS/local file").toString(), chosen);
}

void TestWindowRecords::settingsDialogRefusesAPassword()
{
    const RecordDestination before = window->jobRecords()->destination();
    QString problem;
    bool stayed = false;
    editRecordSettings([&](RecordSettingsDialog *dialog) {
        child<QCheckBox>(dialog, "recordsServerBox")->setChecked(true);
        child<QLineEdit>(dialog, "recordsServerEdit")->setText("postgresql://station3:secret@db.line.example/records");
        child<QDialogButtonBox>(dialog, "")->button(QDialogButtonBox::Ok)->click();
        stayed = dialog->isVisible();
        problem = child<QLabel>(dialog, "recordsProblem")->text();
    });
    QVERIFY(stayed);
    QVERIFY2(problem.startsWith("Not taken: ") && problem.contains("must not carry a password"), qPrintable(problem));
    QVERIFY(!problem.contains("secret"));
    QCOMPARE(window->jobRecords()->destination(), before);
}

QTEST_MAIN(TestWindowRecords)
#include "tst_windowrecords.moc"

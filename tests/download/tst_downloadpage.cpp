// The download page with real widgets against the simulated bridge and
// chip: its form, the jobs it starts, the busy refusals, the log and the
// "Debug" actions.
#include "DownloadTestBench.h"
#include "app/ModalBoxWatcher.h"

#include "download/QHID_Download.h"
#include "download/QHID_Worker.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QValidator>
#include <QtTest>

#include <memory>

namespace {
constexpr int JobTimeoutMs = 30000;

QStringList ownMethods(const QMetaObject &meta)
{
    QStringList methods;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        methods << QString::fromLatin1(meta.method(i).methodSignature());
    return methods;
}

// Log lines without their time stamps.
QStringList logLines(QPlainTextEdit *log)
{
    QStringList lines;
    for (const QString &line : log->toPlainText().split('\n', Qt::SkipEmptyParts))
        lines << line.mid(line.indexOf(']') + 1).trimmed();
    return lines;
}
} // namespace

class TestDownloadPage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void formAsBuilt();
    void methodOrder();
    void otpBoxChoosesJobAndDebugGroup();
    void flashJobThroughPage();
    void otpJobOnChipWrittenBeforeShowsFailure();
    void busyRefusalDuringRunningJob();
    void refusalsWhenNotConnected();
    void logClearsBetweenTags();
    void crcCheckShowsStatusAndFlags();
    void mbistCheckShowsStatus();
    void regReadAndWrite();
    void otpWriteAndRead();
    void settingsRoundTrip();
    void closingDuringJobStopsIt();

private:
    template <typename T> T *widget(const char *name)
    {
        T *found = page->findChild<T *>(name);
        if (!found)
            qFatal("no widget %s", name);
        return found;
    }
    void startJob(const QByteArray &image, bool otp);
    void waitForJobEnd();

    std::unique_ptr<DownloadTestBench> bench;
    std::unique_ptr<QHID_Download> page;
};

void TestDownloadPage::init()
{
    bench = std::make_unique<DownloadTestBench>();
    page = std::make_unique<QHID_Download>(bench->link.get(), nullptr);
    page->show();
}

void TestDownloadPage::cleanup()
{
    page.reset();
    bench.reset();
}

void TestDownloadPage::startJob(const QByteArray &image, bool otp)
{
    widget<QLineEdit>("QLineEdit_downFile")->setText(bench->writeImage("image.bin", image));
    if (widget<QCheckBox>("checkBox_otpDownload")->isChecked() != otp)
        widget<QCheckBox>("checkBox_otpDownload")->click();
    widget<QPushButton>("pushButton_down")->click();
}

void TestDownloadPage::waitForJobEnd()
{
    QTRY_VERIFY_WITH_TIMEOUT(!bench->link->isBusy(), JobTimeoutMs);
}

void TestDownloadPage::formAsBuilt()
{
    QCOMPARE(page->windowTitle(), QString("ZEV Oderavure"));
    QCOMPARE(widget<QCheckBox>("checkBox_otpDownload")->text(), QString("OTP"));
    QVERIFY(widget<QCheckBox>("checkBox_otpDownload")->isChecked());
    QVERIFY(widget<QGroupBox>("groupBox_debug")->isEnabled());
    QCOMPARE(widget<QGroupBox>("groupBox_debug")->title(), QString("Debug"));
    QCOMPARE(widget<QGroupBox>("groupBox_check")->title(), QString("Check"));
    for (const char *name : {"QLineEdit_dumpFile", "QPushButton_dumpFileSelect", "pushButton_dump", "pushButton_erase"})
        QVERIFY2(!page->findChild<QWidget *>(name)->isEnabled(), name);
    QVERIFY(widget<QPushButton>("pushButton_down")->isEnabled());
    QCOMPARE(widget<QPushButton>("QPushButton_downFileSelect")->toolTip(), QString("Click to select binary file"));
    QVERIFY(widget<QProgressBar>("progressBar")->isHidden());
    QCOMPARE(widget<QProgressBar>("progressBar")->value(), 0);
    QVERIFY(widget<QPlainTextEdit>("plainTextEdit_log")->toPlainText().isEmpty());
    for (const char *name : {"checkBox_crcDone", "checkBox_crcPass", "checkBox_crcFail", "checkBox_mbistDone",
                             "checkBox_mbistPass", "checkBox_mbistFail"})
        QVERIFY2(!page->findChild<QCheckBox *>(name)->isChecked(), name);

    struct Field { const char *name; const char *text; const char *accepted; const char *refused; };
    const Field fields[] = {
        {"lineEdit_debug_regAddr", "0xFF", "0x1a", "0x1ab"},
        {"lineEdit_debug_regVal", "0xFF", "0xA5", "12"},
        {"lineEdit_debug_otpAddr", "0xFFFF", "0x1ff7", "0x12345"},
        {"lineEdit_debug_otpVal", "0xFFFFFFFF", "0x0123abcd", "0x0123abcde"},
    };
    for (const Field &field : fields) {
        auto *edit = widget<QLineEdit>(field.name);
        QCOMPARE(edit->text(), QString(field.text));
        QCOMPARE(edit->alignment(), Qt::AlignCenter);
        QString accepted = field.accepted;
        QString refused = field.refused;
        int pos = 0;
        QCOMPARE(edit->validator()->validate(accepted, pos), QValidator::Acceptable);
        QVERIFY(edit->validator()->validate(refused, pos) != QValidator::Acceptable);
    }
}

void TestDownloadPage::methodOrder()
{
    QCOMPARE(ownMethods(QHID_Download::staticMetaObject), QStringList({
        "start_Download_Work()", "start_OTP_Download()", "on_QPushButton_downFileSelect_clicked()",
        "on_QPushButton_dumpFileSelect_clicked()", "on_pushButton_dump_clicked()", "on_pushButton_down_clicked()",
        "on_pushButton_erase_clicked()", "setTestResult(bool,QString)", "on_pushButton_crcCheck_clicked()",
        "on_pushButton_mbistCheck_clicked()", "printMsg(QString)", "on_pushButton_debug_regWrite_clicked()",
        "on_pushButton_debug_regRead_clicked()", "on_pushButton_debug_otpWrite_clicked()",
        "on_pushButton_debug_otpRead_clicked()", "on_checkBox_otpDownload_clicked(bool)"}));
    QCOMPARE(ownMethods(QHID_Worker::staticMetaObject), QStringList({
        "complete(int)", "message(QString)", "testEnd(bool,QString)", "doDownloadWork()", "doOTPDownload()"}));
}

void TestDownloadPage::otpBoxChoosesJobAndDebugGroup()
{
    widget<QCheckBox>("checkBox_otpDownload")->click();
    QVERIFY(!widget<QGroupBox>("groupBox_debug")->isEnabled());
    QVERIFY(!widget<QGroupBox>("groupBox_check")->isEnabled());
    widget<QCheckBox>("checkBox_otpDownload")->click();
    QVERIFY(widget<QGroupBox>("groupBox_debug")->isEnabled());

    const QByteArray image = DownloadTestBench::pattern(20);
    startJob(image, true);
    waitForJobEnd();
    QCOMPARE(toBytesOf(bench->chip().otp(0, 20)), image);
    QCOMPARE(bench->bridge().downloadStarts(), 0);
}

void TestDownloadPage::flashJobThroughPage()
{
    const QByteArray image = DownloadTestBench::pattern(700);
    startJob(image, false);
    QVERIFY(bench->link->isBusy());
    QVERIFY(widget<QProgressBar>("progressBar")->isVisible());
    waitForJobEnd();

    QCOMPARE(toBytesOf(bench->chip().memory(0, 700)), image);
    const QStringList lines = logLines(widget<QPlainTextEdit>("plainTextEdit_log"));
    QCOMPARE(lines.first(), QString("[DWNLD]>>>Check download image file."));
    QCOMPARE(lines.last(), QString("[DWNLD]>>>Download successful"));
    QCOMPARE(lines.size(), 14);
    QCOMPARE(widget<QProgressBar>("progressBar")->value(), 100);
    QCOMPARE(widget<QProgressBar>("progressBar")->styleSheet(), QString("QProgressBar{text-align: right}"));
}

void TestDownloadPage::otpJobOnChipWrittenBeforeShowsFailure()
{
    bench->chip().setOtpWrittenBefore(std::vector<uint8_t>(64, 0x11), true);
    startJob(DownloadTestBench::pattern(8), true);
    waitForJobEnd();
    const QStringList lines = logLines(widget<QPlainTextEdit>("plainTextEdit_log"));
    QCOMPARE(lines.last(), QString("[DWNLD]>>>Download failed @ the chip was written before and CRC check pass."));
    QVERIFY(widget<QProgressBar>("progressBar")->styleSheet().contains("QProgressBar::chunk{background:red}"));
}

// A second click while a job runs is refused and talks to nothing; the
// job still programs what it should.
void TestDownloadPage::busyRefusalDuringRunningJob()
{
    SimHidFaults slow;
    slow.latencyMs = 3;
    bench->bridgeDevice->setFaults(slow);
    const QByteArray image = DownloadTestBench::pattern(32768);
    startJob(image, false);
    QTRY_VERIFY_WITH_TIMEOUT(widget<QProgressBar>("progressBar")->value() >= 6, JobTimeoutMs);

    ModalBoxWatcher boxes;
    widget<QPushButton>("pushButton_down")->click();
    widget<QCheckBox>("checkBox_otpDownload")->click();  // "Debug" usable again
    widget<QPushButton>("pushButton_crcCheck")->click();
    widget<QPushButton>("pushButton_debug_regRead")->click();
    QCOMPARE(boxes.texts, QStringList({"Device busy,Please wait.", "Device busy,Please wait.",
                                       "Device busy,Please wait."}));
    QCOMPARE(boxes.titles.first(), QString("warning"));

    waitForJobEnd();
    bench->bridgeDevice->setFaults(SimHidFaults());
    QCOMPARE(toBytesOf(bench->chip().memory(0, 32768)), image);
    QCOMPARE(logLines(widget<QPlainTextEdit>("plainTextEdit_log")).last(), QString("[DWNLD]>>>Download successful"));
}

void TestDownloadPage::refusalsWhenNotConnected()
{
    ModalBoxWatcher boxes;
    bench->chip().setChipId(0x1234);
    widget<QPushButton>("pushButton_down")->click();
    widget<QPushButton>("pushButton_debug_regRead")->click();  // no chip id check
    bench->link->close();
    widget<QPushButton>("pushButton_down")->click();
    QCOMPARE(boxes.texts, QStringList({"Read chip id fail,Please check.", "Device not connected,Please check."}));
    QVERIFY(!bench->link->isBusy());
    QVERIFY(logLines(widget<QPlainTextEdit>("plainTextEdit_log")).last().endsWith("Read OK."));
}

void TestDownloadPage::logClearsBetweenTags()
{
    startJob(DownloadTestBench::pattern(8), false);
    waitForJobEnd();
    widget<QCheckBox>("checkBox_otpDownload")->click();
    widget<QPushButton>("pushButton_debug_regWrite")->click();
    widget<QPushButton>("pushButton_debug_regRead")->click();
    QCOMPARE(logLines(widget<QPlainTextEdit>("plainTextEdit_log")),
             QStringList({"[DEBUG]>>>Write OK.", "[DEBUG]>>>Read OK."}));

    startJob(DownloadTestBench::pattern(8), false);
    waitForJobEnd();
    for (const QString &line : logLines(widget<QPlainTextEdit>("plainTextEdit_log")))
        QVERIFY2(line.startsWith("[DWNLD]"), qPrintable(line));
}

void TestDownloadPage::crcCheckShowsStatusAndFlags()
{
    bench->bridge().setCrcAnswer(0x0C, 0x09);
    widget<QCheckBox>("checkBox_crcFail")->setChecked(true);
    widget<QPushButton>("pushButton_crcCheck")->click();
    QVERIFY(widget<QCheckBox>("checkBox_crcDone")->isChecked());
    QVERIFY(widget<QCheckBox>("checkBox_crcPass")->isChecked());
    QVERIFY(!widget<QCheckBox>("checkBox_crcFail")->isChecked());
    const QString log = widget<QPlainTextEdit>("plainTextEdit_log")->toPlainText();
    QVERIFY2(log.contains("[DEBUG]>>>All 0xAA\nAll 0xFF\n"), qPrintable(log));
    QVERIFY(log.trimmed().endsWith("[DEBUG]>>>Read CRC status done."));
    QCOMPARE(bench->bridge().bridgeReg(SimSpiBridge::WorkModeReg), uint8_t(0x02));
    QVERIFY(!bench->link->isBusy());

    // A blank chip: done, not passed, all 0xFF.
    bench.reset(new DownloadTestBench);
    page->setDevice(bench->link.get());
    widget<QPushButton>("pushButton_crcCheck")->click();
    QVERIFY(widget<QCheckBox>("checkBox_crcDone")->isChecked());
    QVERIFY(!widget<QCheckBox>("checkBox_crcPass")->isChecked());
    QVERIFY(widget<QCheckBox>("checkBox_crcFail")->isChecked());
}

void TestDownloadPage::mbistCheckShowsStatus()
{
    widget<QPushButton>("pushButton_mbistCheck")->click();
    QVERIFY(widget<QCheckBox>("checkBox_mbistDone")->isChecked());
    QVERIFY(widget<QCheckBox>("checkBox_mbistPass")->isChecked());
    QVERIFY(!widget<QCheckBox>("checkBox_mbistFail")->isChecked());
    bench->bridge().setMbistFails(true);
    widget<QPushButton>("pushButton_mbistCheck")->click();
    QVERIFY(!widget<QCheckBox>("checkBox_mbistPass")->isChecked());
    QVERIFY(widget<QCheckBox>("checkBox_mbistFail")->isChecked());
    QCOMPARE(logLines(widget<QPlainTextEdit>("plainTextEdit_log")).last(), QString("[DEBUG]>>>Read Mbist status done."));
    QCOMPARE(bench->bridge().bridgeReg(SimSpiBridge::WorkModeReg), uint8_t(0x04));
}

void TestDownloadPage::regReadAndWrite()
{
    bench->bridge().setBridgeReg(0x20, 5);
    widget<QLineEdit>("lineEdit_debug_regAddr")->setText("0x20");
    widget<QPushButton>("pushButton_debug_regRead")->click();
    QCOMPARE(widget<QLineEdit>("lineEdit_debug_regVal")->text(), QString("0x05"));

    // Typed by hand: the parse takes a sign, decimal and stops at junk.
    widget<QLineEdit>("lineEdit_debug_regAddr")->setText(" 33x");
    widget<QLineEdit>("lineEdit_debug_regVal")->setText("0xA5");
    widget<QPushButton>("pushButton_debug_regWrite")->click();
    QCOMPARE(bench->bridge().bridgeReg(33), uint8_t(0xA5));
    QCOMPARE(logLines(widget<QPlainTextEdit>("plainTextEdit_log")),
             QStringList({"[DEBUG]>>>Read OK.", "[DEBUG]>>>Write OK."}));

    bench->bridge().injectFault(SimSpiBridge::Fault::NoAnswer, 0);
    widget<QPushButton>("pushButton_debug_regRead")->click();
    QCOMPARE(logLines(widget<QPlainTextEdit>("plainTextEdit_log")).last(), QString("[DEBUG]>>>Read fail."));
    QVERIFY(!bench->link->isBusy());
}

void TestDownloadPage::otpWriteAndRead()
{
    widget<QLineEdit>("lineEdit_debug_otpAddr")->setText("0x0100");
    widget<QLineEdit>("lineEdit_debug_otpVal")->setText("0x11223344");
    widget<QPushButton>("pushButton_debug_otpWrite")->click();
    QCOMPARE(logLines(widget<QPlainTextEdit>("plainTextEdit_log")).last(), QString("[DEBUG]>>>Write OK."));
    // Least significant byte first on the wire; the chip stores a word the other way round.
    QCOMPARE(toBytesOf(bench->chip().otp(0x100, 4)), QByteArray::fromHex("11223344"));

    widget<QLineEdit>("lineEdit_debug_otpAddr")->setText("0x0103");
    widget<QPushButton>("pushButton_debug_otpRead")->click();
    QCOMPARE(widget<QLineEdit>("lineEdit_debug_otpVal")->text(), QString("0x44"));
}

void TestDownloadPage::settingsRoundTrip()
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath("t.ini"), QSettings::IniFormat);
    page->loadSettings(settings);  // nothing stored: fields unchanged
    QCOMPARE(widget<QLineEdit>("QLineEdit_downFile")->text(), QString());
    widget<QLineEdit>("QLineEdit_downFile")->setText("/a/b.bin");
    widget<QLineEdit>("QLineEdit_dumpFile")->setText("/c/d.bin");
    page->saveSettings(settings);
    QCOMPARE(settings.value("HID_ASSIT_PROPERTY/download file").toString(), QString("/a/b.bin"));

    QHID_Download other(bench->link.get(), nullptr);
    other.loadSettings(settings);
    QCOMPARE(other.findChild<QLineEdit *>("QLineEdit_dumpFile")->text(), QString("/c/d.bin"));
    QCOMPARE(other.findChild<QLineEdit *>("QLineEdit_downFile")->text(), QString("/a/b.bin"));
}

// The page goes while a job streams: the job stops, the supply returns to
// idle, the device is free again, and nothing hangs.
void TestDownloadPage::closingDuringJobStopsIt()
{
    SimHidFaults slow;
    slow.latencyMs = 3;
    bench->bridgeDevice->setFaults(slow);
    startJob(DownloadTestBench::pattern(32768), false);
    QTRY_VERIFY_WITH_TIMEOUT(widget<QProgressBar>("progressBar")->value() >= 6, JobTimeoutMs);
    page.reset();
    QVERIFY(!bench->link->isBusy());
    QCOMPARE(bench->bridge().powerState(), uint8_t(3));
    QVERIFY(bench->bridge().downloadFinishes() == 0);
}

QTEST_MAIN(TestDownloadPage)
#include "tst_downloadpage.moc"

// SPDX-License-Identifier: Apache-2.0
// The download page with real widgets against the simulated bridge and
// chip: its form, the jobs it starts, the busy refusals, the log and the
// "Debug" actions.
#include "DownloadTestBench.h"
#include "support/ModalDialogAnswerer.h"

#include "download/Crc32Mpeg2.h"
#include "download/QHID_Download.h"
#include "download/QHID_Worker.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QValidator>
#include <QtTest>

#include <memory>

namespace {
// Bound in milliseconds for each wait on a job's end or progress.
constexpr int JobTimeoutMs = 30000;

// Lists only the methods this class declares itself (from methodOffset on, so QObject's own are
// skipped), in the order moc records them, as signatures such as "complete(int)".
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
    // Everything up to the first ']' is the time stamp and is dropped; a line with no ']' gives
    // indexOf -1 and is kept whole, tag included.
    QStringList lines;
    for (const QString &line : log->toPlainText().split('\n', Qt::SkipEmptyParts))
        lines << line.mid(line.indexOf(']') + 1).trimmed();
    return lines;
}

QString crcText(uint32_t crc)
{
    // Lower-case hex padded to eight digits: for example, 0x1a2b gives "CRC-32/MPEG-2:
    // 0x00001a2b".
    return QString("CRC-32/MPEG-2: 0x%1").arg(crc, 8, 16, QChar('0'));
}

// The six Done/Pass/Fail boxes that only show check results.
const char *const ResultBoxes[] = {"checkBox_crcDone",   "checkBox_crcPass",   "checkBox_crcFail",
                                   "checkBox_mbistDone", "checkBox_mbistPass", "checkBox_mbistFail"};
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
    void otpWriteAsksFirst_data();
    void otpWriteAsksFirst();
    void resultBoxesIgnoreMouseAndKeys();
    void settingsRoundTrip();
    void closingDuringJobStopsIt();

private:
    // A missing widget stops the whole run with qFatal instead of handing a null pointer to the
    // test.
    template<typename T>
    T *widget(const char *name)
    {
        T *found = page->findChild<T *>(name);
        if (!found)
            qFatal("no widget %s", name);
        return found;
    }
    void startJob(const QByteArray &image, bool otp);
    void waitForJobEnd();

    // Made fresh for each test by init(); the page holds the raw link pointer owned by bench.
    std::unique_ptr<DownloadTestBench> bench;
    std::unique_ptr<QHID_Download> page;
};

void TestDownloadPage::init()
{
    // init() runs before every test function, so no test sees another's chip, traffic or log.
    bench = std::make_unique<DownloadTestBench>();
    page = std::make_unique<QHID_Download>(bench->link.get(), nullptr);
    page->show();
}

void TestDownloadPage::cleanup()
{
    // The page goes first, because it still refers to bench's link.
    page.reset();
    bench.reset();
}

// The OTP box is clicked, not set, and only when its state differs, so the page's clicked slot
// runs and switches the job kind and groups as a user's click would.
void TestDownloadPage::startJob(const QByteArray &image, bool otp)
{
    widget<QLineEdit>("QLineEdit_downFile")->setText(bench->writeImage("image.bin", image));
    if (widget<QCheckBox>("checkBox_otpDownload")->isChecked() != otp)
        widget<QCheckBox>("checkBox_otpDownload")->click();
    widget<QPushButton>("pushButton_down")->click();
}

void TestDownloadPage::waitForJobEnd()
{
    // The link stays busy for the whole job, so its flag clearing marks the job's end.
    QTRY_VERIFY_WITH_TIMEOUT(!bench->link->isBusy(), JobTimeoutMs);
}

void TestDownloadPage::formAsBuilt()
{
    QCOMPARE(page->windowTitle(), QString("ZEV Oderavure"));
    QCOMPARE(widget<QCheckBox>("checkBox_otpDownload")->text(), QString("OTP"));
    // It starts checked, the state in which the Debug group is enabled.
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

    // Each line edit with its initial text, one input its validator must accept and one it must
    // not; for example, "0x1a" fits a register address but "0x1ab" has one digit too many.
    struct Field
    {
        const char *name;
        const char *text;
        const char *accepted;
        const char *refused;
    };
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
        // validate() may change both the string and pos, hence the local copies.
        QCOMPARE(edit->validator()->validate(accepted, pos), QValidator::Acceptable);
        QVERIFY(edit->validator()->validate(refused, pos) != QValidator::Acceptable);
    }
}

void TestDownloadPage::methodOrder()
{
    // Pins the exact set and order of the page's and worker's own slots and signals; adding,
    // removing, renaming or reordering one fails here.
    QCOMPARE(
        ownMethods(QHID_Download::staticMetaObject),
        QStringList({"start_Download_Work()", "start_OTP_Download()", "on_QPushButton_downFileSelect_clicked()",
                     "on_QPushButton_dumpFileSelect_clicked()", "on_pushButton_dump_clicked()",
                     "on_pushButton_down_clicked()", "on_pushButton_erase_clicked()", "setTestResult(bool,QString)",
                     "on_pushButton_crcCheck_clicked()", "on_pushButton_mbistCheck_clicked()", "printMsg(QString)",
                     "on_pushButton_debug_regWrite_clicked()", "on_pushButton_debug_regRead_clicked()",
                     "on_pushButton_debug_otpWrite_clicked()", "on_pushButton_debug_otpRead_clicked()",
                     "on_checkBox_otpDownload_clicked(bool)"}));
    QCOMPARE(ownMethods(QHID_Worker::staticMetaObject),
             QStringList({"complete(int)", "message(QString)", "testEnd(bool,QString)", "doDownloadWork()",
                          "doOTPDownload()"}));
}

void TestDownloadPage::otpBoxChoosesJobAndDebugGroup()
{
    // Unchecking OTP disables both Debug and Check; checking it again brings Debug back.
    widget<QCheckBox>("checkBox_otpDownload")->click();
    QVERIFY(!widget<QGroupBox>("groupBox_debug")->isEnabled());
    QVERIFY(!widget<QGroupBox>("groupBox_check")->isEnabled());
    widget<QCheckBox>("checkBox_otpDownload")->click();
    QVERIFY(widget<QGroupBox>("groupBox_debug")->isEnabled());

    const QByteArray image = DownloadTestBench::pattern(20);
    // Answers the OTP confirmation with Yes so the job writes.
    ModalDialogAnswerer confirm(QMessageBox::Yes);
    startJob(image, true);
    waitForJobEnd();
    QCOMPARE(toBytesOf(bench->chip().otp(0, 20)), image);
    // An OTP job never takes the flash download path.
    QCOMPARE(bench->bridge().downloadStarts(), 0);
}

void TestDownloadPage::flashJobThroughPage()
{
    const QByteArray image = DownloadTestBench::pattern(700);
    startJob(image, false);
    // The click marks the device busy and shows the progress bar before it returns.
    QVERIFY(bench->link->isBusy());
    QVERIFY(widget<QProgressBar>("progressBar")->isVisible());
    waitForJobEnd();

    QCOMPARE(toBytesOf(bench->chip().memory(0, 700)), image);
    const QStringList lines = logLines(widget<QPlainTextEdit>("plainTextEdit_log"));
    QCOMPARE(lines.first(), QString("[DWNLD]>>>Check download image file."));
    QCOMPARE(lines.last(), QString("[DWNLD]>>>Download successful"));
    // The full log of a 700-byte flash job: the first and last lines above plus twelve between.
    QCOMPARE(lines.size(), 14);
    QCOMPARE(widget<QProgressBar>("progressBar")->value(), 100);
    QCOMPARE(widget<QProgressBar>("progressBar")->styleSheet(), QString("QProgressBar{text-align: right}"));
}

void TestDownloadPage::otpJobOnChipWrittenBeforeShowsFailure()
{
    // The chip reads as written before with a passing CRC, so the job must stop at that check and
    // turn the bar red.
    bench->chip().setOtpWrittenBefore(std::vector<uint8_t>(64, 0x11), true);
    ModalDialogAnswerer confirm(QMessageBox::Yes);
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
    // Each report is delayed so the 32 KiB job is still running when the refusals come.
    SimHidFaults slow;
    slow.latencyMs = 3;
    bench->bridgeDevice->setFaults(slow);
    const QByteArray image = DownloadTestBench::pattern(32768);
    startJob(image, false);
    QTRY_VERIFY_WITH_TIMEOUT(widget<QProgressBar>("progressBar")->value() >= 6, JobTimeoutMs);
    // Slower still while the refusals are shown: the job outlasts three
    // boxes however slowly the machine shows them.
    slow.latencyMs = 100;
    bench->bridgeDevice->setFaults(slow);

    ModalDialogAnswerer boxes;
    // Download, CRC check and register read are each refused with one box; the OTP click between
    // them only re-enables the groups that startJob(false) disabled.
    widget<QPushButton>("pushButton_down")->click();
    widget<QCheckBox>("checkBox_otpDownload")->click(); // "Debug" usable again
    widget<QPushButton>("pushButton_crcCheck")->click();
    widget<QPushButton>("pushButton_debug_regRead")->click();
    QCOMPARE(boxes.texts,
             QStringList({"Device busy,Please wait.", "Device busy,Please wait.", "Device busy,Please wait."}));
    QCOMPARE(boxes.titles.first(), QString("warning"));

    // Latency removed so the rest of the job ends quickly.
    bench->bridgeDevice->setFaults(SimHidFaults());
    waitForJobEnd();
    QCOMPARE(toBytesOf(bench->chip().memory(0, 32768)), image);
    // The refusals are in the log too, beside the job's lines, which stay.
    const QStringList lines = logLines(widget<QPlainTextEdit>("plainTextEdit_log"));
    QCOMPARE(lines.first(), QString("[DWNLD]>>>Check download image file."));
    QCOMPARE(lines.count("[DWNLD]>>>Device busy,Please wait."), 1);
    // Two refusals come from Debug and the Check group, both logged under the DEBUG tag.
    QCOMPARE(lines.count("[DEBUG]>>>Device busy,Please wait."), 2);
    QCOMPARE(lines.last(), QString("[DWNLD]>>>Download successful"));
}

void TestDownloadPage::refusalsWhenNotConnected()
{
    ModalDialogAnswerer boxes;
    // A chip id the page does not take, so the first Download click is refused at the id check.
    bench->chip().setChipId(0x1234);
    widget<QPushButton>("pushButton_down")->click();
    widget<QPushButton>("pushButton_debug_regRead")->click(); // no chip id check
    // With the link closed, the next click is refused as not connected before any id check.
    bench->link->close();
    widget<QPushButton>("pushButton_down")->click();
    QCOMPARE(boxes.texts, QStringList({"Read chip id fail,Please check.", "Device not connected,Please check."}));
    QVERIFY(!bench->link->isBusy());
    // Each refusal stays in the log, with its time, after its box is gone
    // (the "[DEBUG]" line cleared the first one, as a new tag does).
    const QString log = widget<QPlainTextEdit>("plainTextEdit_log")->toPlainText();
    QCOMPARE(logLines(widget<QPlainTextEdit>("plainTextEdit_log")),
             QStringList({"[DEBUG]>>>Read OK.", "[DWNLD]>>>Device not connected,Please check."}));
    // Time stamp format: hours, minutes, seconds and milliseconds in brackets just before the tag.
    QVERIFY2(QRegularExpression("\\[\\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\]\\[DWNLD\\]>>>Device not connected")
                 .match(log)
                 .hasMatch(),
             qPrintable(log));
}

void TestDownloadPage::logClearsBetweenTags()
{
    // Unchecking OTP for the flash job disables Debug; the click after it turns it back on.
    startJob(DownloadTestBench::pattern(8), false);
    waitForJobEnd();
    widget<QCheckBox>("checkBox_otpDownload")->click();
    widget<QPushButton>("pushButton_debug_regWrite")->click();
    widget<QPushButton>("pushButton_debug_regRead")->click();
    // The first DEBUG line cleared the DWNLD lines, and the second, with the same tag, was
    // appended.
    QCOMPARE(logLines(widget<QPlainTextEdit>("plainTextEdit_log")),
             QStringList({"[DEBUG]>>>Write OK.", "[DEBUG]>>>Read OK."}));

    // The next job's DWNLD lines clear the DEBUG ones in turn.
    startJob(DownloadTestBench::pattern(8), false);
    waitForJobEnd();
    for (const QString &line : logLines(widget<QPlainTextEdit>("plainTextEdit_log")))
        QVERIFY2(line.startsWith("[DWNLD]"), qPrintable(line));
}

void TestDownloadPage::crcCheckShowsStatusAndFlags()
{
    // With this CRC answer the page must tick Done and Pass and log the flag lines checked below.
    bench->bridge().setCrcAnswer(0x0C, 0x09);
    // Fail is ticked beforehand to show the check clears it.
    widget<QCheckBox>("checkBox_crcFail")->setChecked(true);
    widget<QPushButton>("pushButton_crcCheck")->click();
    QVERIFY(widget<QCheckBox>("checkBox_crcDone")->isChecked());
    QVERIFY(widget<QCheckBox>("checkBox_crcPass")->isChecked());
    QVERIFY(!widget<QCheckBox>("checkBox_crcFail")->isChecked());
    const QString log = widget<QPlainTextEdit>("plainTextEdit_log")->toPlainText();
    QVERIFY2(log.contains("[DEBUG]>>>All 0xAA\nAll 0xFF\n"), qPrintable(log));
    QVERIFY(log.trimmed().endsWith("[DEBUG]>>>Read CRC status done."));
    // The CRC check leaves the bridge's work mode register at this value, and the MBIST check
    // leaves a different one.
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
    // A failing MBIST moves the tick from Pass to Fail on the next check.
    bench->bridge().setMbistFails(true);
    widget<QPushButton>("pushButton_mbistCheck")->click();
    QVERIFY(!widget<QCheckBox>("checkBox_mbistPass")->isChecked());
    QVERIFY(widget<QCheckBox>("checkBox_mbistFail")->isChecked());
    QCOMPARE(logLines(widget<QPlainTextEdit>("plainTextEdit_log")).last(),
             QString("[DEBUG]>>>Read Mbist status done."));
    QCOMPARE(bench->bridge().bridgeReg(SimSpiBridge::WorkModeReg), uint8_t(0x04));
}

void TestDownloadPage::regReadAndWrite()
{
    // The page shows a register value as two hex digits: 5 reads back as "0x05".
    bench->bridge().setBridgeReg(0x20, 5);
    widget<QLineEdit>("lineEdit_debug_regAddr")->setText("0x20");
    widget<QPushButton>("pushButton_debug_regRead")->click();
    QCOMPARE(widget<QLineEdit>("lineEdit_debug_regVal")->text(), QString("0x05"));

    // Typed by hand: the parse takes a sign, decimal and stops at junk.
    widget<QLineEdit>("lineEdit_debug_regAddr")->setText(" 33x");
    widget<QLineEdit>("lineEdit_debug_regVal")->setText("0xA5");
    widget<QPushButton>("pushButton_debug_regWrite")->click();
    // " 33x" was read as decimal 33 (0x21); the trailing "x" was ignored.
    QCOMPARE(bench->bridge().bridgeReg(33), uint8_t(0xA5));
    QCOMPARE(logLines(widget<QPlainTextEdit>("plainTextEdit_log")),
             QStringList({"[DEBUG]>>>Read OK.", "[DEBUG]>>>Write OK."}));

    // The next report gets no answer; the read logs its failure and the link is not left busy.
    bench->bridge().injectFault(SimSpiBridge::Fault::NoAnswer, 0);
    widget<QPushButton>("pushButton_debug_regRead")->click();
    QCOMPARE(logLines(widget<QPlainTextEdit>("plainTextEdit_log")).last(), QString("[DEBUG]>>>Read fail."));
    QVERIFY(!bench->link->isBusy());
}

void TestDownloadPage::otpWriteAndRead()
{
    widget<QLineEdit>("lineEdit_debug_otpAddr")->setText("0x0100");
    widget<QLineEdit>("lineEdit_debug_otpVal")->setText("0x11223344");
    {
        ModalDialogAnswerer confirm(QMessageBox::Yes);
        // The debug OTP write asks first, and this answerer confirms it.
        widget<QPushButton>("pushButton_debug_otpWrite")->click();
    }
    QCOMPARE(logLines(widget<QPlainTextEdit>("plainTextEdit_log")).last(), QString("[DEBUG]>>>Write OK."));
    // Least significant byte first on the wire; the chip stores a word the other way round.
    QCOMPARE(toBytesOf(bench->chip().otp(0x100, 4)), QByteArray::fromHex("11223344"));

    widget<QLineEdit>("lineEdit_debug_otpAddr")->setText("0x0103");
    widget<QPushButton>("pushButton_debug_otpRead")->click();
    // Byte 0x103 is the last of the stored word 11 22 33 44, hence 0x44.
    QCOMPARE(widget<QLineEdit>("lineEdit_debug_otpVal")->text(), QString("0x44"));
}

// One-time memory is written only after the box that names what, how much,
// its CRC and whether the chip reads blank was answered with "Write OTP";
// "Cancel", the default, writes nothing.
void TestDownloadPage::otpWriteAsksFirst_data()
{
    // Every mix of OTP job or debug write, confirmed or cancelled, and blank or written-before
    // chip, plus one cancelled empty image.
    QTest::addColumn<bool>("job");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("writtenBefore");
    QTest::addColumn<QByteArray>("image");
    for (const bool job : {true, false}) {
        for (const bool confirm : {false, true}) {
            const char *what = job ? "OTP download" : "Debug OTP Write";
            QTest::addRow("%s, %s, blank chip", what, confirm ? "confirmed" : "cancelled")
                << job << confirm << false << DownloadTestBench::pattern(20);
            QTest::addRow("%s, %s, chip written before", what, confirm ? "confirmed" : "cancelled")
                << job << confirm << true << DownloadTestBench::pattern(20);
        }
    }
    // Nothing but the 0xFF fill under the CRC: the known sum of 8180 x 0xFF.
    QTest::addRow("OTP download of an empty image, cancelled") << true << false << false << QByteArray();
}

void TestDownloadPage::otpWriteAsksFirst()
{
    QFETCH(bool, job);
    QFETCH(bool, confirm);
    QFETCH(bool, writtenBefore);
    QFETCH(QByteArray, image);
    if (writtenBefore)
        bench->chip().setOtpWrittenBefore(std::vector<uint8_t>(64, 0x11), true);
    // The whole OTP area as it was, to show a cancel or a chip written before is left untouched.
    const auto otpBefore = bench->chip().otp(0, 8192);
    int packetsAtBox = -1;

    QString subject;
    uint32_t crc = 0;
    qint64 size = 0;
    {
        ModalDialogAnswerer boxes(confirm ? QMessageBox::Yes : QMessageBox::Cancel);
        // Counts the packets while the box is up; anything sent after it was answered is counted
        // from here.
        boxes.whileShown = [&] { packetsAtBox = bench->sentPackets().size(); };
        if (job) {
            subject = "Image: " + bench->scratchPath("image.bin");
            size = image.size();
            // The CRC covers 8180 bytes: the image, then 0xFF up to that length; a 20-byte image
            // gets 8160 bytes of fill.
            QByteArray covered = image.left(8180);
            covered.append(QByteArray(8180 - covered.size(), char(0xFF)));
            crc = crc32Mpeg2(reinterpret_cast<const uint8_t *>(covered.constData()), 8180);
            startJob(image, true);
        } else {
            subject = "Value: 0x11223344 at OTP address 0x0100";
            size = 4;
            // The debug write sends the word least significant byte first, so its CRC runs over
            // these four bytes.
            const uint8_t sent[4] = {0x44, 0x33, 0x22, 0x11};
            crc = crc32Mpeg2(sent, 4);
            widget<QLineEdit>("lineEdit_debug_otpAddr")->setText("0x0100");
            widget<QLineEdit>("lineEdit_debug_otpVal")->setText("0x11223344");
            widget<QPushButton>("pushButton_debug_otpWrite")->click();
        }
        waitForJobEnd();
        QCOMPARE(boxes.texts.size(), 1);
        QCOMPARE(boxes.titles.first(), QString("warning"));
        QVERIFY2(boxes.texts.first().contains("cannot be erased or written again"), qPrintable(boxes.texts.first()));
        // Cancel is the default button; '&' is stripped from the mnemonic.
        QCOMPARE(boxes.defaultButtons.first().remove('&'), QString("Cancel"));
        // The informative text has four lines: subject, size, CRC and whether the chip reads
        // blank.
        const QStringList facts = boxes.informativeTexts.first().split('\n');
        QCOMPARE(facts.value(0), subject);
        QCOMPARE(facts.value(1), QString("Size: %1 bytes").arg(size));
        // startsWith, since the CRC line may carry more after the value.
        QVERIFY2(facts.value(2).startsWith(crcText(crc)), qPrintable(facts.value(2)));
        QCOMPARE(facts.value(3), writtenBefore ? QString("Chip reads blank: no, it was written before")
                                               : QString("Chip reads blank: yes (all 0xFF)"));
    }
    if (image.isEmpty())
        QVERIFY(crcText(crc).endsWith("d8205d24"));

    // Before the box: the chip id and blank checks, which write nothing.
    const int sentAfterBox = bench->sentPackets().size() - packetsAtBox;
    const QStringList lines = logLines(widget<QPlainTextEdit>("plainTextEdit_log"));
    if (!confirm) {
        // Cancelled: nothing goes out after the box, the OTP area is unchanged and OtpKeyReg1
        // still reads 0.
        QCOMPARE(sentAfterBox, 0);
        QVERIFY(bench->chip().otp(0, 8192) == otpBefore);
        QCOMPARE(bench->bridge().bridgeReg(SimSpiBridge::OtpKeyReg1), uint8_t(0));
        QCOMPARE(lines.last(), job ? QString("[DWNLD]>>>OTP download cancelled; nothing was written.")
                                   : QString("[DEBUG]>>>OTP Write cancelled; nothing was written."));
        // A cancelled job never shows the progress bar.
        QVERIFY(widget<QProgressBar>("progressBar")->isHidden());
        return;
    }
    QVERIFY(sentAfterBox > 0);
    if (job && !writtenBefore)
        QCOMPARE(toBytesOf(bench->chip().otp(0, uint32_t(image.size()))), image);
    if (!job && !writtenBefore)
        QCOMPARE(toBytesOf(bench->chip().otp(0x100, 4)), QByteArray::fromHex("11223344"));
    if (job && writtenBefore) // a chip written before is only checked, never written again
        QVERIFY(bench->chip().otp(0, 8192) == otpBefore);
}

// Done/Pass/Fail show results only: neither a click nor the keyboard
// changes them, and they keep the look of enabled check boxes.
void TestDownloadPage::resultBoxesIgnoreMouseAndKeys()
{
    // The page must be the active window for clicks and keys sent through its window handle to
    // reach its widgets.
    QApplication::setActiveWindow(page.get());
    QVERIFY(QTest::qWaitForWindowActive(page.get()));
    widget<QCheckBox>("checkBox_crcDone")->setChecked(true);
    widget<QCheckBox>("checkBox_mbistFail")->setChecked(true);
    QList<bool> before;
    for (const char *name : ResultBoxes)
        before << widget<QCheckBox>(name)->isChecked();

    for (const char *name : ResultBoxes) {
        auto *box = widget<QCheckBox>(name);
        QVERIFY2(box->isEnabled(), name);
        // Through the window, as a real click arrives: on the indicator
        // (the box is wider than what it reacts to).
        const QPoint at = box->mapTo(page.get(), QPoint(8, box->height() / 2));
        // Sent to the window, so Qt routes the click to whichever widget is under the point.
        QTest::mouseClick(page->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    }
    QList<bool> afterClicks;
    for (const char *name : ResultBoxes)
        afterClicks << widget<QCheckBox>(name)->isChecked();
    QCOMPARE(afterClicks, before);
    // Tab walks the whole page and never stops on a result; Space at each
    // stop would otherwise tick it.
    QSet<QWidget *> visited;
    // Forty Tab presses; each focus stop is checked and collected.
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(page->windowHandle(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        visited << focus;
        for (const char *name : ResultBoxes)
            QVERIFY2(focus != page->findChild<QWidget *>(name), name);
    }
    // Reaching a Debug field shows the walk went through the page and was not stuck.
    QVERIFY(visited.contains(widget<QLineEdit>("lineEdit_debug_regAddr")));

    QList<bool> after;
    for (const char *name : ResultBoxes)
        after << widget<QCheckBox>(name)->isChecked();
    QCOMPARE(after, before);

    // The checks still set them.
    widget<QPushButton>("pushButton_mbistCheck")->click();
    QVERIFY(widget<QCheckBox>("checkBox_mbistPass")->isChecked());
    QVERIFY(!widget<QCheckBox>("checkBox_mbistFail")->isChecked());
}

void TestDownloadPage::settingsRoundTrip()
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath("t.ini"), QSettings::IniFormat);
    // An empty ini file leaves the fields as they are.
    page->loadSettings(settings); // nothing stored: fields unchanged
    QCOMPARE(widget<QLineEdit>("QLineEdit_downFile")->text(), QString());
    widget<QLineEdit>("QLineEdit_downFile")->setText("/a/b.bin");
    widget<QLineEdit>("QLineEdit_dumpFile")->setText("/c/d.bin");
    page->saveSettings(settings);
    // Values are stored under the HID_ASSIT_PROPERTY group.
    QCOMPARE(settings.value("HID_ASSIT_PROPERTY/download file").toString(), QString("/a/b.bin"));

    // A second page built on the same link reads back both paths.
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
    // Destroying the page mid-job must stop the job and free the device before the destructor
    // returns.
    page.reset();
    QVERIFY(!bench->link->isBusy());
    // The supply is back at the value this test takes as idle, and the job never reached its
    // finish step.
    QCOMPARE(bench->bridge().powerState(), uint8_t(3));
    QVERIFY(bench->bridge().downloadFinishes() == 0);
}

// Builds the application and runs each slot, with init and cleanup around every one.
QTEST_MAIN(TestDownloadPage)
#include "tst_downloadpage.moc"

// SPDX-License-Identifier: Apache-2.0
// Every named fault of the simulated bridge at every report position of a
// small flash and OTP job, run through the download page as a user would:
// the job ends once with a failure naming the step the fault hit, the
// device is free again, the flash job's two end packets went out, the job's
// thread is gone, and a new job on the same page succeeds once the fault is
// cleared.
#include "DownloadTestBench.h"
#include "support/ProcessThreads.h"
#include "support/ModalDialogAnswerer.h"

#include "download/QHID_Download.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {
constexpr int JobTimeoutMs = 30000;

using Fault = SimSpiBridge::Fault;
// Not a bridge fault: the memory write of OTP word k fails (failPageWriteAt).
constexpr int PageWriteFault = -1;

QStringList logLines(QPlainTextEdit *log)
{
    QStringList lines;
    for (const QString &line : log->toPlainText().split('\n', Qt::SkipEmptyParts))
        lines << line.mid(line.indexOf(']') + 1).trimmed().remove(QRegularExpression("^\\[DWNLD\\]>>>"));
    return lines;
}

// One job kind: its image, its reports in order, and which step each
// report belongs to (the step's failure text).
struct JobShape
{
    bool otp;
    int imageLength;
    QStringList stepOfReport; // failure text by report position
};

// A 64-byte image is staged to 512 bytes: nine data blocks.
JobShape flashShape()
{
    QStringList steps = {"set VCC&VPP status fail.", "erase target flash fail.", "download stand by fail."};
    for (int i = 0; i < 9; ++i)
        steps << "download flash fail.";
    steps << "download flash finish fail."
          << "set VCC&VPP idle fail."
          << "set VCC&VPP status fail.";
    return {false, 64, steps};
}

// Eight bytes: two words, then the CRC word.
JobShape otpShape()
{
    return {true,
            8,
            {"check SPI FW version fail.", "written before", "written before", "set OTP operation enable fail.",
             "set OTP operation enable fail.", "set OTP operation enable fail.", "download OTP fail.",
             "download OTP fail.", "download OTP fail.", "check CRC fail.", "check CRC fail."}};
}

// A failure on the blank check takes the job the "written before" way,
// which ends it with one of these.
const QStringList writtenBeforeTexts = {"switch to download mode fail.",
                                        "the chip was written before and CRC check pass.",
                                        "the chip was written before but CRC check failed."};
} // namespace

class TestDownloadFaultMatrix : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void flashFaults_data();
    void flashFaults();
    void otpFaults_data();
    void otpFaults();
    void teardownUnderLoad_data();
    void teardownUnderLoad();

private:
    template<typename T>
    T *widget(QWidget *page, const char *name)
    {
        T *found = page->findChild<T *>(name);
        if (!found)
            qFatal("no widget %s", name);
        return found;
    }
    void startJob(QWidget *page, const QString &path, bool otp);
    static void addFaultRows(bool otp);
    void runFaultRow(bool otp);

    // Reports the page sends before the job's first: its chip id check, and
    // for an OTP job the blank check the confirmation box reports.
    int pageReportsOf[2] = {-1, -1};
    // Threads before anything of ours ran; every case ends back at it.
    int idleThreads = 0;
};

// A clean job of each kind through the page: it succeeds, and its reports
// are the page's own plus exactly those of the shape.
void TestDownloadFaultMatrix::initTestCase()
{
    idleThreads = idleThreadsOfProcess();
    for (bool otp : {false, true}) {
        const JobShape shape = otp ? otpShape() : flashShape();
        DownloadTestBench bench;
        QHID_Download page(bench.link.get(), nullptr);
        ModalDialogAnswerer confirm(QMessageBox::Yes);
        const int before = bench.bridge().reportsReceived();
        startJob(&page, bench.writeImage("image.bin", DownloadTestBench::pattern(shape.imageLength)), otp);
        QTRY_VERIFY_WITH_TIMEOUT(!bench.link->isBusy(), JobTimeoutMs);
        QCOMPARE(logLines(widget<QPlainTextEdit>(&page, "plainTextEdit_log")).last(), QString("Download successful"));
        const int own = bench.bridge().reportsReceived() - before - int(shape.stepOfReport.size());
        QVERIFY(own > 0);
        pageReportsOf[otp] = own;
    }
    // The blank check: the CRC request and the flags read.
    QCOMPARE(pageReportsOf[true], pageReportsOf[false] + 2);
    QTRY_THREADS_BACK_TO(idleThreads, JobTimeoutMs);
}

// A joined thread stays listed until the kernel has reaped it, which on a
// loaded machine takes a while: the next case counts from a settled state.
void TestDownloadFaultMatrix::cleanup()
{
    QTRY_THREADS_BACK_TO(idleThreads, JobTimeoutMs);
}

void TestDownloadFaultMatrix::startJob(QWidget *page, const QString &path, bool otp)
{
    widget<QLineEdit>(page, "QLineEdit_downFile")->setText(path);
    if (widget<QCheckBox>(page, "checkBox_otpDownload")->isChecked() != otp)
        widget<QCheckBox>(page, "checkBox_otpDownload")->click();
    widget<QPushButton>(page, "pushButton_down")->click();
}

void TestDownloadFaultMatrix::flashFaults_data()
{
    addFaultRows(false);
}

void TestDownloadFaultMatrix::flashFaults()
{
    runFaultRow(false);
}

void TestDownloadFaultMatrix::otpFaults_data()
{
    addFaultRows(true);
}

void TestDownloadFaultMatrix::otpFaults()
{
    runFaultRow(true);
}

void TestDownloadFaultMatrix::addFaultRows(bool otp)
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("position");

    const struct
    {
        const char *name;
        int fault;
    } faults[] = {{"no answer", int(Fault::NoAnswer)},         {"wrong answer", int(Fault::WrongAnswer)},
                  {"power refused", int(Fault::PowerRefused)}, {"unplug", int(Fault::Unplug)},
                  {"write fails", int(Fault::WriteFails)},     {"page write fails", PageWriteFault}};
    const JobShape shape = otp ? otpShape() : flashShape();
    for (const auto &fault : faults) {
        // Page writes exist in the OTP job only: its two words and the CRC.
        const int positions = fault.fault == PageWriteFault ? (otp ? 3 : 0) : shape.stepOfReport.size();
        for (int k = 0; k < positions; ++k)
            QTest::addRow("%s at %d", fault.name, k) << fault.fault << k;
    }
}

void TestDownloadFaultMatrix::runFaultRow(bool otp)
{
    QFETCH(int, fault);
    QFETCH(int, position);
    const JobShape shape = otp ? otpShape() : flashShape();
    const int pageReports = pageReportsOf[otp];
    auto bench = std::make_unique<DownloadTestBench>();
    QHID_Download page(bench->link.get(), nullptr);
    page.show();
    // Yes confirms the OTP write; a warning has no Yes and is closed.
    ModalDialogAnswerer boxes(QMessageBox::Yes);
    const QByteArray image = DownloadTestBench::pattern(shape.imageLength);
    const QString path = bench->writeImage("image.bin", image);
    const int threadsBefore = runningThreads();

    // The fault is placed from the job's first report on.
    if (fault == PageWriteFault)
        bench->bridge().failPageWriteAt(position);
    else
        bench->bridge().injectFault(Fault(fault), pageReports + position);
    const int reportsBefore = bench->bridge().reportsReceived();
    startJob(&page, path, otp);
    if (otp)
        QVERIFY2(boxes.texts.takeFirst().contains("OTP memory"), "no OTP confirmation");
    QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join('|')));
    QTRY_VERIFY_WITH_TIMEOUT(!bench->link->isBusy(), JobTimeoutMs);
    // The job's thread ends with the job.
    QTRY_THREADS_BACK_TO(threadsBefore, JobTimeoutMs);
    QCoreApplication::sendPostedEvents();

    auto *logView = widget<QPlainTextEdit>(&page, "plainTextEdit_log");
    const QStringList lines = logLines(logView);
    const int results = int(lines.filter(QRegularExpression("^Download (successful|failed @ )")).size());
    QCOMPARE(results, 1);
    const QString result = lines.last();

    // The OTP job sends no power packets: that fault must not touch it.
    if (otp && fault == int(Fault::PowerRefused)) {
        QCOMPARE(result, QString("Download successful"));
        return;
    }
    QVERIFY2(result.startsWith("Download failed @ "), qPrintable(lines.join('|')));
    const QString error = result.mid(int(strlen("Download failed @ ")));

    // The step the fault hit: the report itself for a one-off fault, the
    // first report at or after it that the step checks for a lasting one.
    const int failingReport = fault == PageWriteFault ? 6 + position : position;
    const QString hitStep = shape.stepOfReport.at(failingReport);
    const bool once = fault == int(Fault::Unplug) || fault == int(Fault::WriteFails) || fault == PageWriteFault;
    int namedReport = -1; // first report whose step the log or the error names
    for (int r = 0; r < shape.stepOfReport.size() && namedReport < 0; ++r) {
        const QString step = shape.stepOfReport.at(r);
        const bool named = step == "written before"
                               ? std::any_of(writtenBeforeTexts.begin(), writtenBeforeTexts.end(),
                                             [&](const QString &t) { return lines.contains(t) || error == t; })
                               : (lines.contains(step) || (r >= shape.stepOfReport.size() - 2 && error == step));
        if (named)
            namedReport = r;
    }
    QVERIFY2(namedReport >= 0, qPrintable(error + " / " + lines.join('|')));
    const QString namedStep = shape.stepOfReport.at(namedReport);
    int hitStepStart = failingReport;
    while (hitStepStart > 0 && shape.stepOfReport.at(hitStepStart - 1) == hitStep)
        --hitStepStart;
    // An unplugged bridge refuses the idle packet too, whose text wins.
    const bool laterEndPacketFails = fault == int(Fault::Unplug) && !otp && failingReport == 13;
    if (once && !laterEndPacketFails)
        QCOMPARE(namedStep, hitStep);
    else
        QVERIFY2(namedReport >= hitStepStart,
                 qPrintable(QString("fault at report %1 (%2) but %3 failed").arg(position).arg(hitStep, namedStep)));

    if (!otp) {
        // The result and idle packets went out whatever happened before; an
        // unplugged bridge refuses both, the idle one's failure is the error.
        if (fault == int(Fault::Unplug)) {
            QCOMPARE(error, QString("set VCC&VPP status fail."));
        } else {
            QList<QByteArray> attempted = bench->sentPackets().mid(0);
            attempted.erase(attempted.begin(), attempted.begin() + std::min<int>(pageReports, attempted.size()));
            if (fault == int(Fault::WriteFails))
                attempted.insert(std::min(position, int(attempted.size())), QByteArray("refused"));
            QCOMPARE(bench->bridge().reportsReceived() - reportsBefore, pageReports + int(attempted.size()));
            QVERIFY(attempted.size() >= 2);
            const QByteArray result = attempted.at(attempted.size() - 2);
            const QByteArray idle = attempted.last();
            QVERIFY2(result == "refused" || (result.at(0) == 3 && (result.at(1) == 1 || result.at(1) == 2)),
                     result.toHex().constData());
            QVERIFY2(idle == "refused" || (idle.at(0) == 3 && idle.at(1) == 0 && idle.at(2) == 3),
                     idle.toHex().constData());
        }
    }

    // Cleared (a new bridge for an unplugged one, a blank chip for a partly
    // written OTP), the same page runs the job to its end.
    bench->bridge().clearFaults();
    if (!bench->bridgeDevice->isPlugged()) {
        bench->bridgeDevice = bench->sim.plugBridge();
        bench->link->close();
        QVERIFY(bench->link->open());
    }
    if (otp)
        bench->chip().setOtp(0, std::vector<uint8_t>(SimChip::OtpSize, 0xFF));
    startJob(&page, path, otp);
    if (otp)
        QVERIFY2(boxes.texts.takeFirst().contains("OTP memory"), "no OTP confirmation");
    QTRY_VERIFY_WITH_TIMEOUT(!bench->link->isBusy(), JobTimeoutMs);
    QCOMPARE(logLines(logView).last(), QString("Download successful"));
    QCOMPARE(
        toBytesOf(otp ? bench->chip().otp(0, uint32_t(image.size())) : bench->chip().memory(0, uint32_t(image.size()))),
        image);
    QVERIFY(boxes.texts.isEmpty());
}

void TestDownloadFaultMatrix::teardownUnderLoad_data()
{
    QTest::addColumn<bool>("otp");
    QTest::addColumn<QString>("action");
    for (bool otp : {false, true}) {
        for (const char *action : {"close page", "unplug"})
            QTest::addRow("%s, %s", otp ? "otp" : "flash", action) << otp << QString(action);
    }
}

// The page goes, or the adapter is pulled, while a long job streams: no
// crash, no hang, the device is free, the job's thread is gone, and the
// page's settings are still written.
void TestDownloadFaultMatrix::teardownUnderLoad()
{
    QFETCH(bool, otp);
    QFETCH(QString, action);
    DownloadTestBench bench;
    auto page = std::make_unique<QHID_Download>(bench.link.get(), nullptr);
    page->show();
    ModalDialogAnswerer boxes(QMessageBox::Yes);
    SimHidFaults slow;
    slow.latencyMs = 3; // keeps a flash stream going long enough
    bench.bridgeDevice->setFaults(slow);
    const int threadsBefore = runningThreads();
    const QString path = bench.writeImage("image.bin", DownloadTestBench::pattern(otp ? 8180 : 32768));
    startJob(page.get(), path, otp);
    auto *progress = widget<QProgressBar>(page.get(), "progressBar");
    QTRY_VERIFY_WITH_TIMEOUT(progress->value() >= 10, JobTimeoutMs);

    if (action == "unplug") {
        bench.sim.layer().unplug(bench.bridgeDevice);
        QTRY_VERIFY_WITH_TIMEOUT(!bench.link->isBusy(), JobTimeoutMs);
        QVERIFY(
            logLines(widget<QPlainTextEdit>(page.get(), "plainTextEdit_log")).last().startsWith("Download failed @ "));
    }
    QTemporaryDir dir;
    QSettings settings(dir.filePath("t.ini"), QSettings::IniFormat);
    page->saveSettings(settings);
    page.reset();
    QVERIFY(!bench.link->isBusy());
    QTRY_THREADS_BACK_TO(threadsBefore, JobTimeoutMs);
    settings.sync();
    QCOMPARE(settings.status(), QSettings::NoError);
    QCOMPARE(settings.value("HID_ASSIT_PROPERTY/download file").toString(), path);
    QCOMPARE(boxes.texts.size(), otp ? 1 : 0);
}

QTEST_MAIN(TestDownloadFaultMatrix)
#include "tst_downloadfaultmatrix.moc"

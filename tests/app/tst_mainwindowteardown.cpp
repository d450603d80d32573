// SPDX-License-Identifier: Apache-2.0
// Each kind of long job, started through the main window as a user would,
// then the window is closed, the link mode is changed or the adapter is
// pulled while the job runs: no crash, no hang, no thread of ours left once
// the window is gone, and the settings file still written.
#include "support/ModalDialogAnswerer.h"
#include "support/ProcessThreads.h"

#include "app/MainWindow.h"
#include "download/QHID_Download.h"
#include "link/QHID_Basic_Class.h"
#include "rftest/RF_Test.h"
#include "sim/SimBench.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>
#include <QtTest>

#include <algorithm>

#include <memory>

namespace {
// Generous: the machine may be loaded, and a no-answer read waits out its
// time-out.
constexpr int WaitMs = 30000;
// The whole case, job, action and teardown included.
constexpr qint64 CaseLimitMs = 120000;

// Bytes that differ from their neighbours and from 0xFF (blank).
QByteArray imageBytes(int size)
{
    QByteArray bytes(size, 0);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + 1) % 0xFF);
    return bytes;
}

// The text after each log line's time stamp (and the download page's tag).
QStringList logLines(const QPlainTextEdit *log)
{
    QStringList lines;
    for (const QString &line : log->toPlainText().split('\n', Qt::SkipEmptyParts))
        lines << line.mid(line.indexOf(']') + 1).trimmed().remove(QRegularExpression("^\\[DWNLD\\]>>>"));
    return lines;
}

enum class Job { Flash, Otp, RfReceive, RfSend };
enum class Action { CloseWindow, ChangeLink, Unplug, UnplugAndClose };

bool isDownload(Job job)
{
    return job == Job::Flash || job == Job::Otp;
}
} // namespace

Q_DECLARE_METATYPE(Job)
Q_DECLARE_METATYPE(Action)

class TestMainWindowTeardown : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void jobUnderTeardown_data();
    void jobUnderTeardown();

private:
    template<typename T>
    T *child(QObject *parent, const char *name)
    {
        T *found = parent->findChild<T *>(name);
        if (!found)
            qFatal("no widget %s", name);
        return found;
    }
    QAction *menuAction(const char *name) { return child<QAction>(window.get(), name); }
    QString statusText() { return child<QLabel>(window.get(), "statusLabel")->text(); }
    QStringList downloadLog()
    {
        return logLines(child<QPlainTextEdit>(window->downloadWorkPage(), "plainTextEdit_log"));
    }
    QStringList rfLog() { return logLines(child<QPlainTextEdit>(window->rfTestWorkPage(), "plainTextEdit_log")); }
    QThread *rfThread() { return child<QThread>(window->rfTestWorkPage(), "testThread"); }

    void startJob(Job job);
    // Waits for the job to end of itself (a download) or stops it (the RF
    // test), and checks how it ended.
    void finishJob(Job job, bool adapterPulled);
    void closeAndDestroyWindow();

    std::unique_ptr<SimBench> bench;
    SimHidDevice *bridge = nullptr;
    SimHidDevice *usbAdapter = nullptr;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<MainWindow> window;
    QString settingsPath;
    QString imagePath;
    QString previousDir;
    // Threads before anything of ours ran; every case ends back at it.
    int idleThreads = 0;
};

void TestMainWindowTeardown::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    idleThreads = idleThreadsOfProcess();
    // Threads Qt makes once per process are there before the first count.
    {
        QTemporaryDir scratch;
        SimBench warmUp;
        MainWindow first(scratch.filePath("warm-up.ini"));
        first.show();
        QVERIFY(QTest::qWaitForWindowExposed(&first));
        first.close();
    }
    QTRY_THREADS_BACK_TO(idleThreads, WaitMs);
}

void TestMainWindowTeardown::init()
{
    bench = std::make_unique<SimBench>();
    bridge = bench->plugBridge();
    usbAdapter = bench->plugUsbAdapter();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    // The download jobs stage their copy of the image under the working folder.
    previousDir = QDir::currentPath();
    QDir::setCurrent(dir->path());
    // The simulated adapter's package thread, once made, lives with the
    // bench: made here, it is counted before the case, not as one of ours.
    bench->usbAdapterModel().packageGenerator().start();
    bench->usbAdapterModel().packageGenerator().stop();
    settingsPath = dir->filePath("Tarnlink.ini");
    QSettings store(settingsPath, QSettings::IniFormat);
    store.setValue("MAIN_SETTING/full feature", true);
}

void TestMainWindowTeardown::cleanup()
{
    window.reset();
    bench.reset();
    QDir::setCurrent(previousDir);
    dir.reset();
    // A joined thread stays listed until the kernel has reaped it, which on
    // a loaded machine takes a while: the next case counts from a settled
    // state.
    QTRY_THREADS_BACK_TO(idleThreads, WaitMs);
}

void TestMainWindowTeardown::jobUnderTeardown_data()
{
    QTest::addColumn<Job>("job");
    QTest::addColumn<Action>("action");
    const struct
    {
        const char *name;
        Job job;
    } jobs[] = {{"flash 32 KiB", Job::Flash},
                {"OTP 8180 bytes", Job::Otp},
                {"RF receive", Job::RfReceive},
                {"RF send", Job::RfSend}};
    const struct
    {
        const char *name;
        Action action;
    } actions[] = {{"close window", Action::CloseWindow},
                   {"change link", Action::ChangeLink},
                   {"unplug", Action::Unplug},
                   {"unplug and close at once", Action::UnplugAndClose}};
    for (const auto &job : jobs) {
        for (const auto &act : actions)
            QTest::addRow("%s, %s", job.name, act.name) << job.job << act.action;
    }
}

void TestMainWindowTeardown::jobUnderTeardown()
{
    QFETCH(Job, job);
    QFETCH(Action, action);
    QElapsedTimer clock;
    clock.start();
    const int threadsBefore = runningThreads();

    window = std::make_unique<MainWindow>(settingsPath);
    window->show();
    QVERIFY(window->isFullFeature());
    // Yes confirms the OTP write; a warning has no Yes and is closed.
    ModalDialogAnswerer boxes(QMessageBox::Yes);
    // A value changed before the job, to be found in the file afterwards.
    child<QLineEdit>(window->rfTestWorkPage(), "lineEdit_channel")->setText("42");

    startJob(job);
    if (QTest::currentTestFailed())
        return;
    // The OTP job asks before it writes; nothing else asked or warned.
    if (job == Job::Otp) {
        QVERIFY(!boxes.texts.isEmpty());
        QVERIFY2(boxes.texts.takeFirst().contains("OTP memory"), "no OTP confirmation");
        boxes.informativeTexts.takeFirst();
    }
    QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join('|')));
    QHID_Basic_Class *device = window->currentDevice();
    QVERIFY(device->isBusy());
    const int linkMode = window->currentLinkMode();
    // The job's thread is there to be counted.
    QVERIFY(runningThreads() > threadsBefore);

    switch (action) {
    case Action::CloseWindow: break;
    case Action::UnplugAndClose:
        // The job's failure and the hot-plug news are still on their way
        // when the window goes.
        bench->layer().unplug(isDownload(job) ? bridge : usbAdapter);
        break;
    case Action::ChangeLink: {
        const char *other = isDownload(job) ? "actionUSB_U" : "actionSPI_S";
        // Every control that would replace, close or reopen the link.
        const QStringList controls = {other, "actionUART_A", "actionDisconnect", "actionConnect"};
        // Slower still while the refusals are shown: a download outlasts the
        // four boxes however slowly the machine shows them.
        SimHidFaults slower = bridge->faults();
        slower.latencyMs = std::max(slower.latencyMs, 100);
        bridge->setFaults(slower);
        for (const QString &control : controls) {
            menuAction(qPrintable(control))->trigger();
            QCOMPARE(boxes.texts.size(), 1);
            QCOMPARE(boxes.texts.takeFirst(), QString("Device busy,Please wait."));
            // A continuous test never ends by itself: the box says to stop it.
            QCOMPARE(boxes.informativeTexts.takeFirst(),
                     isDownload(job) ? QString()
                                     : QString("The continuous RF test is running; stop it first (Stop on the "
                                               "RF_TEST page)."));
            QCOMPARE(window->currentLinkMode(), linkMode);
            QCOMPARE(window->currentDevice(), device);
            QVERIFY(device->isOpen());
            QVERIFY(device->isBusy());
        }
        QVERIFY(!menuAction(other)->isChecked());
        QVERIFY(!menuAction("actionUART_A")->isChecked());
        bridge->setFaults(SimHidFaults());
        finishJob(job, false);
        if (QTest::currentTestFailed())
            return;
        // Free again: the same change now goes through.
        menuAction(other)->trigger();
        QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join('|')));
        QVERIFY(window->currentLinkMode() != linkMode);
        QVERIFY(menuAction(other)->isChecked());
        QCOMPARE(statusText(), QString(isDownload(job) ? "Device Connected,Device ID:0" : "Device Connected"));
        break;
    }
    case Action::Unplug:
        bench->layer().unplug(isDownload(job) ? bridge : usbAdapter);
        finishJob(job, true);
        if (QTest::currentTestFailed())
            return;
        // The hot-plug refresh put off while the job held the device runs now.
        QTRY_COMPARE_WITH_TIMEOUT(statusText(), QString("Device Disconnected"), WaitMs);
        QVERIFY(!device->isOpen());
        QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join('|')));
        break;
    }

    closeAndDestroyWindow();
    QTRY_THREADS_BACK_TO(threadsBefore, WaitMs);

    QSettings saved(settingsPath, QSettings::IniFormat);
    QCOMPARE(saved.status(), QSettings::NoError);
    QCOMPARE(saved.value("MAIN_SETTING/full feature").toBool(), true);
    QCOMPARE(saved.value("RF_SETTINGS/channel").toString(), QString("42"));
    if (isDownload(job)) {
        QCOMPARE(saved.value("HID_ASSIT_PROPERTY/download file").toString(), imagePath);
    } else {
        QCOMPARE(saved.value("RF_SETTINGS/continuous recv").toBool(), job == Job::RfReceive);
        QCOMPARE(saved.value("RF_SETTINGS/continuous length").toString(), QString("24"));
    }
    QVERIFY2(clock.elapsed() < CaseLimitMs, qPrintable(QString("%1 ms").arg(clock.elapsed())));
}

void TestMainWindowTeardown::startJob(Job job)
{
    if (isDownload(job)) {
        // Slow enough that the stream is still going when the action comes.
        SimHidFaults slow;
        slow.latencyMs = 3;
        bridge->setFaults(slow);
        imagePath = dir->filePath("image.bin");
        QFile image(imagePath);
        QVERIFY(image.open(QIODevice::WriteOnly));
        image.write(imageBytes(job == Job::Otp ? 8180 : 32768));
        image.close();

        QHID_Download *page = window->downloadWorkPage();
        child<QLineEdit>(page, "QLineEdit_downFile")->setText(imagePath);
        child<QCheckBox>(page, "checkBox_otpDownload")->setChecked(job == Job::Otp);
        child<QPushButton>(page, "pushButton_down")->click();
        QTRY_VERIFY_WITH_TIMEOUT(child<QProgressBar>(page, "progressBar")->value() >= 10, WaitMs);
        return;
    }
    // The RF test page works over the USB adapter.
    menuAction("actionUSB_U")->trigger();
    QCOMPARE(window->currentLinkMode(), int(MainWindow::UsbMode));
    child<QToolButton>(window.get(), "toolButton_rf")->click();
    RF_Test *page = window->rfTestWorkPage();
    QVERIFY(page->isVisible());
    bench->usbAdapterModel().packageGenerator().setStream({1000, 1, 0, {}});
    child<QRadioButton>(page, job == Job::RfReceive ? "radioButton_continuous_recv" : "radioButton_continuous_send")
        ->click();
    child<QLineEdit>(page, "lineEdit_continuous_length")->setText("24");
    child<QPushButton>(page, "pushButton_continuous_test")->click();
    QTRY_VERIFY_WITH_TIMEOUT(rfLog().contains("0x3"), WaitMs);
    QVERIFY(rfThread()->isRunning());
}

void TestMainWindowTeardown::finishJob(Job job, bool adapterPulled)
{
    QHID_Basic_Class *device = window->currentDevice();
    if (isDownload(job)) {
        QTRY_VERIFY_WITH_TIMEOUT(!device->isBusy(), WaitMs);
        const QStringList lines = downloadLog();
        const int results = int(lines.filter(QRegularExpression("^Download (successful|failed @ )")).size());
        QCOMPARE(results, 1);
        if (adapterPulled)
            QVERIFY2(lines.last().startsWith("Download failed @ "), qPrintable(lines.last()));
        else
            QCOMPARE(lines.last(), QString("Download successful"));
        return;
    }
    child<QPushButton>(window->rfTestWorkPage(), "pushButton_continuous_stop")->click();
    QVERIFY(!rfThread()->isRunning());
    QVERIFY(!device->isBusy());
    const QStringList lines = rfLog();
    // The stop command cannot reach a pulled adapter; the test ends all the same.
    if (adapterPulled)
        QCOMPARE(lines.last(), QString("Stop test fail."));
    else
        QCOMPARE(lines.last(), QString("Stop continuous transmission test."));
}

// As at program exit: the close path writes the settings, then the window goes.
void TestMainWindowTeardown::closeAndDestroyWindow()
{
    QVERIFY(window->close());
    QVERIFY(!window->isVisible());
    QElapsedTimer clock;
    clock.start();
    window.reset();
    QVERIFY2(clock.elapsed() < WaitMs, qPrintable(QString("%1 ms to destroy the window").arg(clock.elapsed())));
}

QTEST_MAIN(TestMainWindowTeardown)
#include "tst_mainwindowteardown.moc"

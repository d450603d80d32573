// SPDX-License-Identifier: Apache-2.0
#include "support/ModalDialogAnswerer.h"

#include "app/MainWindow.h"
#include "link/QHID_Basic_Class.h"
#include "link/QHID_USB_Class.h"
#include "rftest/RF_Test.h"
#include "sim/SimBench.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

// Drives a real MainWindow against the simulated bench and checks the settings file, the connect,
// disconnect and hot-plug status texts, mode switches, refusals while busy, message boxes and the
// USB fixed-pauses setting.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstStartCreatesSettingsInSpiMode();
    void closingWritesMainSettingGroup();
    void connectsThroughSimulatedBridge();
    void unplugShowsDisconnectedAndReplugReconnects();
    void wrongFirmwareWarnsOncePerRefresh();
    void usbModeShowsAdapterIndex();
    void usbAdapterUnplugAndReplug();
    void usbAdapterPulledDuringContinuousTest();
    void linkChangeIsRefusedWhileDeviceBusy();
    void connectFailureWarns();
    void disconnectShowsDisconnectedText();
    void exitAsksFirst_data();
    void exitAsksFirst();
    void usbFixedPausesComeFromTheSettings_data();
    void usbFixedPausesComeFromTheSettings();
    void usbFixedPausesSwitchReachesTheOpenLink();
    void spiConnectCostsOnlyTheExchange();

private:
    std::unique_ptr<MainWindow> makeWindow();
    static QString labelText(MainWindow &window, const char *name);
    static QAction *action(MainWindow &window, const char *name);

    std::unique_ptr<SimBench> bench;
};

void TestMainWindow::initTestCase()
{
    // Switches QStandardPaths to its test locations before any window asks it for paths.
    QStandardPaths::setTestModeEnabled(true);
}

void TestMainWindow::init()
{
    QFileInfo settingsFile(MainWindow::settingsFilePath());
    // Each test starts with no settings directory, so a window starts as on a first run unless the
    // test writes settings before making it.
    QDir(settingsFile.absolutePath()).removeRecursively();
    bench = std::make_unique<SimBench>();
}

void TestMainWindow::cleanup()
{
    bench.reset();
}

std::unique_ptr<MainWindow> TestMainWindow::makeWindow()
{
    // Windows are built only after a test has plugged devices or written settings, because the
    // constructor already uses both.
    return std::make_unique<MainWindow>();
}

QString TestMainWindow::labelText(MainWindow &window, const char *name)
{
    auto *label = window.findChild<QLabel *>(name);
    // A missing label yields a text that names it, so a comparison fails with a readable value
    // instead of crashing.
    return label ? label->text() : QString("<no label %1>").arg(name);
}

QAction *TestMainWindow::action(MainWindow &window, const char *name)
{
    auto *found = window.findChild<QAction *>(name);
    // A missing action is an error in the test itself, and debug builds stop here.
    Q_ASSERT(found);
    return found;
}

void TestMainWindow::firstStartCreatesSettingsInSpiMode()
{
    const QString dir = QFileInfo(MainWindow::settingsFilePath()).absolutePath();
    QDir(dir).removeRecursively();
    QVERIFY(!QDir(dir).exists());

    auto window = makeWindow();
    // The constructor itself creates the settings directory.
    QVERIFY(QDir(dir).exists());
    QCOMPARE(QFileInfo(MainWindow::settingsFilePath()).fileName(), QString("Tarnlink.ini"));
    QCOMPARE(QFileInfo(dir).fileName(), QString("Tarnlink"));
    // With no settings the window starts in SPI mode, disconnected because nothing is plugged, and
    // with the UART configuration disabled.
    QCOMPARE(window->currentLinkMode(), int(MainWindow::SpiMode));
    QCOMPARE(labelText(*window, "modeLabel"), QString("SPI MODE"));
    QCOMPARE(labelText(*window, "statusLabel"), QString("Device Disconnected"));
    QVERIFY(action(*window, "actionSPI_S")->isChecked());
    QVERIFY(!action(*window, "actionUART_Config")->isEnabled());
    QCOMPARE(window->windowTitle(), QString("Tarnlink_V2.0.0.5"));
}

void TestMainWindow::closingWritesMainSettingGroup()
{
    {
        // Written in its own scope so that the QSettings object is destroyed, and its values
        // written to the file, before the window reads it.
        QSettings stale(MainWindow::settingsFilePath(), QSettings::IniFormat);
        stale.setValue("STALE/key", 1);
        stale.setValue("MAIN_SETTING/full feature", true);
    }
    auto window = makeWindow();
    window->show();
    window->close();

    QSettings saved(MainWindow::settingsFilePath(), QSettings::IniFormat);
    // Closing rewrites the file: the unknown STALE group is gone, only the window's own groups
    // remain, and the stored full-feature flag survives.
    QCOMPARE(saved.childGroups(), (QStringList{"HID_ASSIT_PROPERTY", "MAIN_SETTING", "RECORDS", "REG_SETTINGS",
                                               "RF_SETTINGS", "SERIAL_PROPERTY"}));
    QCOMPARE(saved.value("MAIN_SETTING/full feature").toBool(), true);
}

void TestMainWindow::connectsThroughSimulatedBridge()
{
    SimHidDevice *bridge = bench->plugBridge();
    auto window = makeWindow();

    // The constructor has already connected to the plugged bridge, so no action has to be
    // triggered.
    QCOMPARE(labelText(*window, "statusLabel"), QString("Device Connected"));
    QVERIFY(window->currentDevice()->isOpen());
    const auto sent = bridge->sentReports();
    QVERIFY(!sent.empty());
    // Opening powers the target: report ID 0, then 3, 0, 3, 0, 12.
    const SimReport powerOn{0, 3, 0, 3, 0, 12};
    // Only the start of the first report is compared, so any bytes after these six do not matter.
    QVERIFY(std::equal(powerOn.begin(), powerOn.end(), sent.front().begin()));
}

void TestMainWindow::unplugShowsDisconnectedAndReplugReconnects()
{
    SimHidDevice *bridge = bench->plugBridge();
    auto window = makeWindow();
    QCOMPARE(labelText(*window, "statusLabel"), QString("Device Connected"));

    bench->layer().unplug(bridge);
    // QTRY_ lets the event loop deliver the hot-plug notice that the window refreshes on.
    QTRY_COMPARE(labelText(*window, "statusLabel"), QString("Device Disconnected"));
    QVERIFY(!window->currentDevice()->isOpen());

    bench->layer().replug(bridge);
    QTRY_COMPARE(labelText(*window, "statusLabel"), QString("Device Connected"));
    QVERIFY(window->currentDevice()->isOpen());
}

void TestMainWindow::wrongFirmwareWarnsOncePerRefresh()
{
    bench->plugBridge();
    bench->bridgeModel().setFirmwareText("LM SPI Bridge V2.5.7");
    ModalDialogAnswerer boxes;

    auto window = makeWindow();
    // The wrong firmware text gives one warning while the window is being built, yet the bridge
    // stays connected.
    QCOMPARE(boxes.texts, QStringList{"SPI FW vesion error."});
    QCOMPARE(boxes.titles, QStringList{"warning"});
    QCOMPARE(labelText(*window, "statusLabel"), QString("Device Connected"));

    // Emitting deviceChanged by hand runs the same refresh as a hot-plug, which checks the
    // firmware again and warns a second time.
    emit window->deviceChanged();
    QCOMPARE(boxes.texts.size(), 2);
    QVERIFY(window->currentDevice()->isOpen());
}

void TestMainWindow::usbModeShowsAdapterIndex()
{
    bench->plugUsbAdapter();
    auto window = makeWindow();

    // trigger() switches before it returns, so the labels can be checked right after it.
    action(*window, "actionUSB_U")->trigger();
    QCOMPARE(window->currentLinkMode(), int(MainWindow::UsbMode));
    QCOMPARE(labelText(*window, "modeLabel"), QString("USB MODE"));
    QCOMPARE(labelText(*window, "statusLabel"), QString("Device Connected,Device ID:0"));
    QVERIFY(action(*window, "actionUSB_U")->isChecked());
    QVERIFY(!action(*window, "actionSPI_S")->isChecked());

    // No bridge is plugged, so back in SPI mode the status shows disconnected.
    action(*window, "actionSPI_S")->trigger();
    QCOMPARE(labelText(*window, "modeLabel"), QString("SPI MODE"));
    QCOMPARE(labelText(*window, "statusLabel"), QString("Device Disconnected"));
}

void TestMainWindow::usbAdapterUnplugAndReplug()
{
    // The table keeps a removed adapter's slot until it is closed: the
    // refresh's failed probe closes it, and the adapter back reopens.
    SimHidDevice *adapter = bench->plugUsbAdapter();
    auto window = makeWindow();
    action(*window, "actionUSB_U")->trigger();
    QCOMPARE(labelText(*window, "statusLabel"), QString("Device Connected,Device ID:0"));

    // The probe of the unplugged adapter logs this debug line; ignoring it keeps it out of the
    // output, and the test fails if the line never comes.
    QTest::ignoreMessage(QtDebugMsg, "receive data fail");
    bench->layer().unplug(adapter);
    QTRY_COMPARE(labelText(*window, "statusLabel"), QString("Device Disconnected"));
    QVERIFY(!window->currentDevice()->isOpen());

    bench->layer().replug(adapter);
    QTRY_COMPARE(labelText(*window, "statusLabel"), QString("Device Connected,Device ID:0"));
    QVERIFY(window->currentDevice()->isOpen());
    uint8_t value = 0;
    // A register read through the reopened adapter has to reach the simulated chip.
    QVERIFY(window->currentDevice()->readReg8(1, 0xFE, &value));
    QCOMPARE(int(value), 0x24);
}

// The adapter goes while the RF page's continuous test holds the device:
// the refresh waits for the test, Stop ends it (its stop command cannot be
// sent), the refresh then closes the link, and the adapter back is
// reconnected and runs a new test.
void TestMainWindow::usbAdapterPulledDuringContinuousTest()
{
    SimHidDevice *adapter = bench->plugUsbAdapter();
    bench->usbAdapterModel().packageGenerator().setStream({1000, 1, 0, {}});
    auto window = makeWindow();
    action(*window, "actionUSB_U")->trigger();
    QCOMPARE(labelText(*window, "statusLabel"), QString("Device Connected,Device ID:0"));
    RF_Test *page = window->rfTestWorkPage();
    auto *log = page->findChild<QPlainTextEdit *>("plainTextEdit_log");
    auto *test = page->findChild<QPushButton *>("pushButton_continuous_test");
    auto *stop = page->findChild<QPushButton *>("pushButton_continuous_stop");
    // Counts whole log lines made of ']' followed by the text, so a text such as "0x3" does not
    // match inside a longer entry.
    const auto logged = [log](const QString &text) { return log->toPlainText().count("]" + text + "\n"); };
    // Created before the test starts, so the last check shows that no message box came up during
    // the whole sequence.
    ModalDialogAnswerer boxes;

    test->click();
    // Waits for the running test's first "0x3" log entry.
    QTRY_VERIFY(logged("0x3") == 1);
    QTest::ignoreMessage(QtDebugMsg, "receive data fail");
    bench->layer().unplug(adapter);
    // Stop is clicked right after the unplug, before the event loop delivers the notice, so the
    // refresh is still held back by the busy test.
    stop->click();
    QCOMPARE(logged("Stop test fail."), 1);
    // The failed stop still releases the device and enables the test button again.
    QVERIFY(!window->currentDevice()->isBusy());
    QVERIFY(test->isEnabled());
    QTRY_COMPARE(labelText(*window, "statusLabel"), QString("Device Disconnected"));
    QVERIFY(!window->currentDevice()->isOpen());

    bench->layer().replug(adapter);
    QTRY_COMPARE(labelText(*window, "statusLabel"), QString("Device Connected,Device ID:0"));
    // Clearing the log makes the counts below start from zero for the new test.
    page->findChild<QPushButton *>("pushButton_clearlog")->click();
    test->click();
    QTRY_VERIFY(logged("0x3") == 1);
    stop->click();
    QCOMPARE(logged("Stop continuous transmission test."), 1);
    QVERIFY(!window->currentDevice()->isBusy());
    QVERIFY(boxes.texts.isEmpty());
}

void TestMainWindow::linkChangeIsRefusedWhileDeviceBusy()
{
    bench->plugBridge();
    bench->plugUsbAdapter();
    auto window = makeWindow();
    QHID_Basic_Class *inUse = window->currentDevice();
    // The device is marked busy before any switch, so the USB trigger must warn and leave the
    // mode, the device, the checked actions and the label as they were.
    inUse->setBusy(true);
    ModalDialogAnswerer boxes;

    action(*window, "actionUSB_U")->trigger();
    QCOMPARE(boxes.texts, QStringList{"Device busy,Please wait."});
    QCOMPARE(window->currentDevice(), inUse);
    QVERIFY(inUse->isOpen());
    QCOMPARE(window->currentLinkMode(), int(MainWindow::SpiMode));
    QVERIFY(action(*window, "actionSPI_S")->isChecked());
    QVERIFY(!action(*window, "actionUSB_U")->isChecked());
    QCOMPARE(labelText(*window, "modeLabel"), QString("SPI MODE"));

    inUse->setBusy(false);
    // Once the device is free, the same trigger switches.
    action(*window, "actionUSB_U")->trigger();
    QCOMPARE(window->currentLinkMode(), int(MainWindow::UsbMode));
}

void TestMainWindow::connectFailureWarns()
{
    auto window = makeWindow();
    ModalDialogAnswerer boxes;
    // With nothing plugged, Connect warns and the window stays disconnected.
    action(*window, "actionConnect")->trigger();
    QCOMPARE(boxes.texts, QStringList{"Connect device fail."});
    QCOMPARE(labelText(*window, "statusLabel"), QString("Device Disconnected"));

    bench->plugBridge();
    action(*window, "actionConnect")->trigger();
    // The count is still one: a Connect that succeeds shows no box.
    QCOMPARE(boxes.texts.size(), 1);
    QCOMPARE(labelText(*window, "statusLabel"), QString("Device Connected"));
}

void TestMainWindow::disconnectShowsDisconnectedText()
{
    bench->plugBridge();
    auto window = makeWindow();
    // Disconnect closes the device that the constructor opened.
    action(*window, "actionDisconnect")->trigger();
    QVERIFY(!window->currentDevice()->isOpen());
    QCOMPARE(labelText(*window, "statusLabel"), QString("Device Disconnected"));
}

void TestMainWindow::exitAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("staysOpen");
    // Cancel keeps the window open and Yes closes it; either way the question is asked exactly
    // once.
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << true;
    QTest::newRow("yes") << int(QMessageBox::Yes) << false;
}

void TestMainWindow::exitAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(bool, staysOpen);
    auto window = makeWindow();
    // Shown first so that isVisible can tell whether Yes closed the window.
    window->show();
    ModalDialogAnswerer boxes(static_cast<QMessageBox::StandardButton>(answer));

    action(*window, "actionExit")->trigger();
    QCOMPARE(boxes.texts, QStringList{"Sure to exit?"});
    QCOMPARE(window->isVisible(), staysOpen);
}

void TestMainWindow::usbFixedPausesComeFromTheSettings_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("fixedPauses");
    // With the key absent, fixed pauses are off and USB timing follows the adapter's answers.
    QTest::newRow("no key: answer-driven") << QVariant() << false;
    QTest::newRow("on") << QVariant(true) << true;
    QTest::newRow("off") << QVariant(false) << false;
}

void TestMainWindow::usbFixedPausesComeFromTheSettings()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, fixedPauses);
    // The key is written only for rows that store a value, and the QSettings object is destroyed
    // at the end of the block, before the window is made.
    if (stored.isValid()) {
        QSettings before(MainWindow::settingsFilePath(), QSettings::IniFormat);
        before.setValue("MAIN_SETTING/usb fixed pauses", stored);
    }
    bench->plugUsbAdapter();
    auto window = makeWindow();
    QCOMPARE(action(*window, "actionUSB_Fixed_Pauses")->isChecked(), fixedPauses);

    action(*window, "actionUSB_U")->trigger();
    // dynamic_cast checks that USB mode really created a USB device object.
    auto *usb = dynamic_cast<QHID_USB_Class *>(window->currentDevice());
    QVERIFY(usb);
    QCOMPARE(usb->fixedPauses(), fixedPauses);
    QCOMPARE(labelText(*window, "statusLabel"), QString("Device Connected,Device ID:0"));

    window->show();
    // Closing the shown window saves the value, which must come back unchanged.
    window->close();
    QSettings saved(MainWindow::settingsFilePath(), QSettings::IniFormat);
    QCOMPARE(saved.value("MAIN_SETTING/usb fixed pauses").toBool(), fixedPauses);
}

void TestMainWindow::usbFixedPausesSwitchReachesTheOpenLink()
{
    bench->plugUsbAdapter();
    auto window = makeWindow();
    action(*window, "actionUSB_U")->trigger();
    auto *usb = dynamic_cast<QHID_USB_Class *>(window->currentDevice());
    QVERIFY(usb && usb->isOpen());

    action(*window, "actionUSB_Fixed_Pauses")->trigger();
    QVERIFY(usb->fixedPauses());
    // The probe of a hot-plug refresh still finds the adapter.
    emit window->deviceChanged();
    QCOMPARE(labelText(*window, "statusLabel"), QString("Device Connected,Device ID:0"));
    QVERIFY(usb->isOpen());

    // Kept across a link change.
    action(*window, "actionSPI_S")->trigger();
    action(*window, "actionUSB_U")->trigger();
    // The pointer has to be fetched again because the link change replaces the device object.
    usb = dynamic_cast<QHID_USB_Class *>(window->currentDevice());
    QVERIFY(usb && usb->fixedPauses());

    action(*window, "actionUSB_Fixed_Pauses")->trigger();
    // Turning the option off also reaches the current object at once, and the change is saved on
    // close.
    QVERIFY(!usb->fixedPauses());
    window->show();
    window->close();
    QSettings saved(MainWindow::settingsFilePath(), QSettings::IniFormat);
    QCOMPARE(saved.value("MAIN_SETTING/usb fixed pauses").toBool(), false);
}

// Port > SPI opens the bridge and checks its firmware; with no stale answer
// around, that is a few exchanges, not the check's 1000 ms answer limit.
void TestMainWindow::spiConnectCostsOnlyTheExchange()
{
    bench->plugBridge();
    auto window = makeWindow();
    // Starts in USB mode so that the SPI trigger below opens the bridge from scratch.
    action(*window, "actionUSB_U")->trigger();
    ModalDialogAnswerer boxes;

    QElapsedTimer timer;
    timer.start();
    // Only the switch is timed, and it includes opening the bridge and checking its firmware.
    action(*window, "actionSPI_S")->trigger();
    const qint64 elapsed = timer.elapsed();
    QCOMPARE(labelText(*window, "statusLabel"), QString("Device Connected"));
    QVERIFY(boxes.texts.isEmpty());
    const qint64 answerLimit = 1000;
    // 250 ms is well above a few exchanges yet far below one 1000 ms wait, so a single answer that
    // runs into the limit fails the test.
    QVERIFY2(elapsed < answerLimit / 4, qPrintable(QString("%1 ms").arg(elapsed)));
}

// QTEST_MAIN provides a full QApplication, which the widgets and message boxes need.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"

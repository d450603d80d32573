// SPDX-License-Identifier: Apache-2.0
// The main window's account of the link: icon and text agree, the line
// beside them names what answered, a failed connect says why, and Exit ends
// the program.
#include "support/SimSerialStart.h"
#include "support/ModalDialogAnswerer.h"

#include "app/MainWindow.h"
#include "app/QUartConfig.h"
#include "link/QHID_Basic_Class.h"
#include "sim/SimBench.h"
#include "sim/SimSerialTarget.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {
// showsIcon compares the label's pixmap with these resources, pixel for pixel.
const char *const ConnectedIcon = ":/image/usb_connected.png";
const char *const DisconnectedIcon = ":/image/usb_disconnected.png";

// Actions apply() performs on a window, in the order a data row lists them.
enum class Step { Disconnect, Connect, Unplug, Replug };
// What is attached in lineNamesWhatAnswered: DetachedBridge is the bridge with its chip set to
// detached, and SilentSerial is a serial target that never answers.
enum class Target { Bridge, DetachedBridge, UsbAdapter, SilentSerial };
} // namespace

// Lets Step, Target and QList<Step> be data columns.
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(Target)

class TestMainWindowLinkState : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void iconAgreesWithText_data();
    void iconAgreesWithText();
    void lineNamesWhatAnswered_data();
    void lineNamesWhatAnswered();
    void noAdapterSaysWhatIsLookedFor();
    void connectFailureGivesReason_data();
    void connectFailureGivesReason();
    void lostBridgeIsExplained();
    void exitWithSerialWindowOpenEndsProgram();

private:
    static QLabel *label(MainWindow &window, const char *name);
    static QAction *action(MainWindow &window, const char *name);
    static bool showsIcon(MainWindow &window, const char *resource);
    void apply(Step step, MainWindow &window);

    std::unique_ptr<QTemporaryDir> configHome;
    std::unique_ptr<SimBench> bench;
    SimHidDevice *bridge = nullptr;
};

void TestMainWindowLinkState::initTestCase()
{
    // A settings folder of its own, apart from other tests running alongside.
    configHome = std::make_unique<QTemporaryDir>();
    QVERIFY(configHome->isValid());
    // Set once, before any window asks MainWindow::settingsFilePath where its settings live.
    qputenv("XDG_CONFIG_HOME", configHome->path().toLocal8Bit());
}

void TestMainWindowLinkState::init()
{
    // Each test function starts with no saved settings and a bench with nothing plugged. bridge is
    // set only by the tests that plug one and later unplug or fault it.
    QFile::remove(MainWindow::settingsFilePath());
    bench = std::make_unique<SimBench>();
    bridge = nullptr;
}

void TestMainWindowLinkState::cleanup()
{
    // Windows are locals of each test, so only the bench needs tearing down here.
    bench.reset();
}

QLabel *TestMainWindowLinkState::label(MainWindow &window, const char *name)
{
    auto *found = window.findChild<QLabel *>(name);
    // Q_ASSERT checks only in debug builds; elsewhere a missing label is returned as null.
    Q_ASSERT(found);
    return found;
}

QAction *TestMainWindowLinkState::action(MainWindow &window, const char *name)
{
    auto *found = window.findChild<QAction *>(name);
    Q_ASSERT(found);
    return found;
}

bool TestMainWindowLinkState::showsIcon(MainWindow &window, const char *resource)
{
    const QPixmap shown = label(window, "linkIconLabel")->pixmap(Qt::ReturnByValue);
    // A label with no pixmap never matches. Otherwise the pixmaps are compared as images, pixel
    // for pixel.
    return !shown.isNull() && shown.toImage() == QPixmap(resource).toImage();
}

void TestMainWindowLinkState::apply(Step step, MainWindow &window)
{
    // The window says when an adapter comes or goes.
    QSignalSpy deviceChanges(&window, &MainWindow::deviceChanged);
    switch (step) {
    case Step::Disconnect: action(window, "actionDisconnect")->trigger(); break;
    case Step::Connect: action(window, "actionConnect")->trigger(); break;
    // Unplug and replug need the bridge recorded by plugBridge. The window notices the change
    // later, so the status label is polled for up to 20 seconds, and deviceChanged must have been
    // emitted.
    case Step::Unplug:
        bench->layer().unplug(bridge);
        QTRY_COMPARE_WITH_TIMEOUT(label(window, "statusLabel")->text(), QString("Device Disconnected"), 20000);
        QVERIFY(!deviceChanges.isEmpty());
        break;
    case Step::Replug:
        bench->layer().replug(bridge);
        QTRY_COMPARE_WITH_TIMEOUT(label(window, "statusLabel")->text(), QString("Device Connected"), 20000);
        QVERIFY(!deviceChanges.isEmpty());
        break;
    }
}

void TestMainWindowLinkState::iconAgreesWithText_data()
{
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<bool>("connected");
    QTest::newRow("start") << QList<Step>{} << true;
    QTest::newRow("disconnect") << QList<Step>{Step::Disconnect} << false;
    QTest::newRow("connect") << QList<Step>{Step::Disconnect, Step::Connect} << true;
    QTest::newRow("unplug") << QList<Step>{Step::Unplug} << false;
    QTest::newRow("re-plug") << QList<Step>{Step::Unplug, Step::Replug} << true;
    // Connect while the bridge is unplugged must fail and leave everything showing disconnected.
    QTest::newRow("connect while unplugged") << QList<Step>{Step::Unplug, Step::Connect} << false;
}

void TestMainWindowLinkState::iconAgreesWithText()
{
    QFETCH(QList<Step>, steps);
    QFETCH(bool, connected);
    // The bridge is plugged before the window is built, so the "start" row expects the window to
    // connect on its own.
    bridge = bench->plugBridge();
    MainWindow window;
    // Absorbs boxes the steps bring up, such as the failure box for connect while unplugged.
    ModalDialogAnswerer boxes;
    for (Step step : steps)
        apply(step, window);

    // The device's real state, the status text and the icon must all agree.
    QCOMPARE(window.currentDevice()->isOpen(), connected);
    QCOMPARE(label(window, "statusLabel")->text(), QString(connected ? "Device Connected" : "Device Disconnected"));
    QVERIFY(showsIcon(window, connected ? ConnectedIcon : DisconnectedIcon));
}

void TestMainWindowLinkState::lineNamesWhatAnswered_data()
{
    QTest::addColumn<Target>("target");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("line");
    QTest::newRow("bridge with chip") << Target::Bridge << "Device Connected"
                                      << "chip 0x2480 via SPI bridge 10c4:0033, firmware V2.5.8";
    QTest::newRow("bridge, chip silent") << Target::DetachedBridge << "Device Connected"
                                         << "no chip answer via SPI bridge 10c4:0033, firmware V2.5.8";
    QTest::newRow("USB adapter") << Target::UsbAdapter << "Device Connected,Device ID:0"
                                 << "chip 0x2480 via USB adapter 10c4:82cd #0";
    // %1 in the serial row is filled with the simulated port's path.
    QTest::newRow("serial port, nothing answers") << Target::SilentSerial << "%1 Connected,115200,8,1,0,0"
                                                  << "no chip answer via serial port %1";
}

void TestMainWindowLinkState::lineNamesWhatAnswered()
{
    QFETCH(Target, target);
    QFETCH(QString, status);
    QFETCH(QString, line);
    // Built for every row on the bench's chip, but started only in the serial row.
    SimSerialTarget serialTarget(bench->chip());
    QString port;
    switch (target) {
    // A detached chip still gets the bridge plugged, exactly as the Bridge row does.
    case Target::DetachedBridge: bench->chip().setDetached(true); Q_FALLTHROUGH();
    case Target::Bridge: bench->plugBridge(); break;
    case Target::UsbAdapter: bench->plugUsbAdapter(); break;
    case Target::SilentSerial: {
        START_SIM_SERIAL_TARGET(serialTarget);
        // The model is told never to answer, and its port is saved as the serial port, so the
        // window opens it when UART is chosen.
        serialTarget.model().setFault(SimSerialModel::Fault::NoAnswer);
        port = QString::fromStdString(serialTarget.portPath());
        QSettings stored(MainWindow::settingsFilePath(), QSettings::IniFormat);
        stored.setValue("SERIAL_PROPERTY/portName", port);
        break;
    }
    }
    MainWindow window;
    if (target == Target::UsbAdapter)
        action(window, "actionUSB_U")->trigger();
    if (target == Target::SilentSerial) {
        // The silent port makes the link log this message. Declaring it expected means the test
        // fails if it does not appear.
        QTest::ignoreMessage(QtDebugMsg, "receive data fail");
        action(window, "actionUART_A")->trigger();
    }
    // The serial port opens, so the status and icon say connected even though the info line
    // reports that no chip answered.
    QCOMPARE(label(window, "statusLabel")->text(), status.arg(port));
    QCOMPARE(label(window, "linkInfoLabel")->text(), line.arg(port));
    QVERIFY(showsIcon(window, ConnectedIcon));
}

void TestMainWindowLinkState::noAdapterSaysWhatIsLookedFor()
{
    // Nothing is plugged, so the window starts disconnected. Its tooltip names every way to
    // connect: both adapters and UART Config.
    MainWindow window;
    QCOMPARE(label(window, "statusLabel")->text(), QString("Device Disconnected"));
    QCOMPARE(label(window, "linkInfoLabel")->text(), QString("no SPI bridge (10c4:0033) found"));
    const QString toolTip = label(window, "statusLabel")->toolTip();
    QVERIFY2(toolTip.contains("SPI bridge 10c4:0033") && toolTip.contains("USB adapter 10c4:82cd")
                 && toolTip.contains("UART Config"),
             qPrintable(toolTip));
    QVERIFY(showsIcon(window, DisconnectedIcon));
}

void TestMainWindowLinkState::connectFailureGivesReason_data()
{
    QTest::addColumn<bool>("plugged");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no adapter") << false << "no SPI bridge (10c4:0033) found";
#ifdef Q_OS_WIN
    // Windows lets every user open a HID interface: only another program keeps it shut.
    QTest::newRow("node not accessible")
        << true << "cannot open sim:/spi-bridge/0: another program holds it; close that program and connect again";
#else
    // The expected reason differs by platform; each names the simulated node and what to do about
    // it.
    QTest::newRow("node not accessible")
        << true
        << "no permission to open sim:/spi-bridge/0: install the udev rule "
           "packaging/70-tarnlink.rules (README, \"Access to the adapters\") and re-plug the adapter";
#endif
}

void TestMainWindowLinkState::connectFailureGivesReason()
{
    QFETCH(bool, plugged);
    QFETCH(QString, reason);
    if (plugged) {
        SimHidFaults faults;
        // With access denied, the plugged bridge is found but cannot be opened.
        faults.accessDenied = true;
        bench->plugBridge()->setFaults(faults);
    }
    MainWindow window;
    // The reason is shown as soon as the window starts, before any connect is tried.
    QCOMPARE(label(window, "linkInfoLabel")->text(), reason);

    ModalDialogAnswerer boxes;
    action(window, "actionConnect")->trigger();
    QCOMPARE(boxes.texts, QStringList{"Connect device fail."});
    // Connect repeats the same reason as the failure box's informative text.
    QCOMPARE(boxes.informativeTexts, QStringList{reason});
    QCOMPARE(label(window, "statusLabel")->text(), QString("Device Disconnected"));
    QVERIFY(showsIcon(window, DisconnectedIcon));
}

void TestMainWindowLinkState::lostBridgeIsExplained()
{
    bridge = bench->plugBridge();
    MainWindow window;
    SimHidFaults faults;
    faults.noAnswer = true;
    bridge->setFaults(faults);
    // The bridge now gives no answer. Emitting deviceChanged by hand makes the window check the
    // link again without any unplug.
    emit window.deviceChanged();
    QCOMPARE(label(window, "statusLabel")->text(), QString("Device Disconnected"));
    QCOMPARE(label(window, "linkInfoLabel")->text(), QString("the chip did not answer the probe read"));
    QVERIFY(showsIcon(window, DisconnectedIcon));
}

// Exit > Yes with the UART window open ends the event loop; the settings
// are written by the close and not again when the window goes.
void TestMainWindowLinkState::exitWithSerialWindowOpenEndsProgram()
{
    // Held on the heap so the window can be destroyed only after the settings file has been
    // marked.
    auto window = std::make_unique<MainWindow>();
    window->show();
    // UART mode comes first; UART Config is enabled only in that mode.
    action(*window, "actionUART_A")->trigger();
    action(*window, "actionUART_Config")->trigger();
    QUartConfig *serialWindow = window->serialSettingsWindow();
    QVERIFY(serialWindow->isVisible());

    // Answers Yes to the exit question.
    ModalDialogAnswerer boxes(QMessageBox::Yes);
    bool endedByLimit = false;
    // If Exit never ends the event loop, this 20-second limit quits it and sets endedByLimit, so
    // the test fails instead of hanging.
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, qApp, [&endedByLimit] {
        endedByLimit = true;
        QCoreApplication::quit();
    });
    limit.start(20000);
    // Exit is triggered from inside the loop that exec starts, since ending that loop is what is
    // being checked.
    QTimer::singleShot(0, window.get(), [&window] { action(*window, "actionExit")->trigger(); });
    QCoreApplication::exec();

    QVERIFY(!endedByLimit);
    QCOMPARE(boxes.texts, QStringList{"Sure to exit?"});
    QVERIFY(!window->isVisible());
    QVERIFY(!serialWindow->isVisible());

    const QString path = MainWindow::settingsFilePath();
    {
        QSettings saved(path, QSettings::IniFormat);
        // The close alone has written all six groups.
        QCOMPARE(saved.childGroups(), (QStringList{"HID_ASSIT_PROPERTY", "MAIN_SETTING", "RECORDS", "REG_SETTINGS",
                                                   "RF_SETTINGS", "SERIAL_PROPERTY"}));
        // The window never writes this key. It must still be there after the window is destroyed,
        // which shows the file saved by the close was not written again.
        saved.setValue("MARK/left", true);
    }
    window.reset();
    QSettings after(path, QSettings::IniFormat);
    QVERIFY(after.value("MARK/left").toBool());
}

QTEST_MAIN(TestMainWindowLinkState)
#include "tst_mainwindowlinkstate.moc"

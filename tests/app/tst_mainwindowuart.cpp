// SPDX-License-Identifier: Apache-2.0
#include "support/SimSerialStart.h"
#include "app/MainWindow.h"
#include "app/QUartConfig.h"
#include "link/QHID_Basic_Class.h"
#include "sim/SimBench.h"
#include "sim/SimSerialTarget.h"
#include "support/TestBytes.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include "link/QSerialPortPlus.h"
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

class TestMainWindowUart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void uartModeConnectsToSimulatedTarget();
    void dialogSelectionIsSavedBeforeOpening_data();
    void dialogSelectionIsSavedBeforeOpening();
    void unavailablePortShowsDisconnected_data();
    void unavailablePortShowsDisconnected();
    void silentTargetIsShownDisconnectedAfterProbe();
    void uartConfigOnlyInUartMode();
    void closingSavesSerialGroup();

private:
    void storePort(const QString &port);
    std::unique_ptr<MainWindow> makeWindow();
    static QUartConfig *uartDialog();
    static QComboBox *dialogBox(const char *name);
    static QString statusText(MainWindow &window);
    static QAction *action(MainWindow &window, const char *name);
    // Port path of the running simulated target as a QString; tests store or type it as the port
    // so the window opens that target.
    QString portPath() const { return QString::fromStdString(target->portPath()); }

    // Held for the whole test case so the directory named by XDG_CONFIG_HOME exists until the last
    // test ends.
    std::unique_ptr<QTemporaryDir> configHome;
    std::unique_ptr<SimBench> bench;
    // Recreated in init for each test function; built on the chip of bench, so cleanup resets it
    // before bench.
    std::unique_ptr<SimSerialTarget> target;
};

void TestMainWindowUart::initTestCase()
{
    // A settings file of its own, apart from other tests running alongside.
    configHome = std::make_unique<QTemporaryDir>();
    QVERIFY(configHome->isValid());
    // Exported before any window exists in this process, so every MainWindow built later sees this
    // directory as its config home for the whole run.
    qputenv("XDG_CONFIG_HOME", configHome->path().toLocal8Bit());
}

void TestMainWindowUart::init()
{
    // Each test starts with no settings file and so holds only the keys it stores itself; removing
    // a file that is not there just returns false.
    QFile::remove(MainWindow::settingsFilePath());
    bench = std::make_unique<SimBench>();
    // The target is built on the chip of the bench, so a register set through bench->chip() is
    // what the target answers with; it is started before any window is made.
    target = std::make_unique<SimSerialTarget>(bench->chip());
    START_SIM_SERIAL_TARGET(*target);
}

void TestMainWindowUart::cleanup()
{
    // Reverse order of creation: target was built from bench's chip, so it goes first.
    target.reset();
    bench.reset();
}

void TestMainWindowUart::storePort(const QString &port)
{
    // The key is written out when this QSettings is destroyed at the end of the call, before any
    // window made afterwards reads the file.
    QSettings settings(MainWindow::settingsFilePath(), QSettings::IniFormat);
    settings.setValue("SERIAL_PROPERTY/portName", port);
}

std::unique_ptr<MainWindow> TestMainWindowUart::makeWindow()
{
    // Uses the default settings file, so it reads what storePort wrote; the hidden QUartConfig
    // that uartDialog finds already exists once this returns.
    auto window = std::make_unique<MainWindow>();
    return window;
}

QUartConfig *TestMainWindowUart::uartDialog()
{
    // Returns the first QUartConfig among top-level widgets, or nullptr if there is none.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QUartConfig *>(widget))
            return dialog;
    }
    return nullptr;
}

QComboBox *TestMainWindowUart::dialogBox(const char *name)
{
    QUartConfig *dialog = uartDialog();
    // Null when there is no dialog or no combo box with that object name.
    return dialog ? dialog->findChild<QComboBox *>(name) : nullptr;
}

QString TestMainWindowUart::statusText(MainWindow &window)
{
    auto *label = window.findChild<QLabel *>("statusLabel");
    // An empty string when the label is missing, so the comparison fails instead of dereferencing
    // null.
    return label ? label->text() : QString();
}

QAction *TestMainWindowUart::action(MainWindow &window, const char *name)
{
    // Null if the window has no QAction with that object name.
    return window.findChild<QAction *>(name);
}

void TestMainWindowUart::uartModeConnectsToSimulatedTarget()
{
    // Stored before the window is made so the window starts with the target's port.
    storePort(portPath());
    auto window = makeWindow();
    action(*window, "actionUART_A")->trigger();

    // Status reads port and state, then baud, data bits, stop bits, parity code and flow code;
    // with nothing changed these are 115200, 8, 1, 0 and 0.
    QCOMPARE(statusText(*window), portPath() + " Connected,115200,8,1,0,0");
    QCOMPARE(window->findChild<QLabel *>("modeLabel")->text(), QStringLiteral("UART MODE"));
    QVERIFY(action(*window, "actionUART_A")->isChecked());
    QVERIFY(!action(*window, "actionSPI_S")->isChecked());
    QVERIFY(!action(*window, "actionUSB_U")->isChecked());
    QVERIFY(!window->findChild<QToolButton *>("toolButton_rf")->isEnabled());
    QVERIFY(!window->findChild<QToolButton *>("toolButton_dl")->isEnabled());
    // The mode is compared as an int; the page guard test uses 2 for UART.
    QCOMPARE(window->currentLinkMode(), int(MainWindow::UartMode));

    // A hot-plug event probes the open link: one read frame of type 2, address 1
    // (before the chip identifier is read again).
    target->clearReceivedFrames();
    emit window->deviceChanged();
    // Waits up to 2000 ms for a single frame to reach the target.
    QVERIFY(target->waitForFrames(1, 2000));
    const auto frame = target->receivedFrames().front();
    // The frame is turned into bytes and compared as a whole: sixteen hex digits, eight bytes.
    QCOMPARE(toBytes(frame).toHex(), QByteArray("5583010000000000"));
    // The target answered the probe, so the window still shows Connected with the same parameters.
    QCOMPARE(statusText(*window), portPath() + " Connected,115200,8,1,0,0");
}

void TestMainWindowUart::dialogSelectionIsSavedBeforeOpening_data()
{
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("numbers");
    // Each row changes one box from its default; numbers is the tail of the status line. Parity
    // and flow show as codes, e.g. EVEN gives 2 in the fourth place and SOFTWARE gives 2 in the
    // fifth.
    QTest::newRow("baud rate") << "comboBox_BaudRate"
                               << "57600"
                               << "57600,8,1,0,0";
    QTest::newRow("data bits") << "comboBox_DataBits"
                               << "7"
                               << "115200,7,1,0,0";
    QTest::newRow("stop bits") << "comboBox_StopBits"
                               << "2"
                               << "115200,8,2,0,0";
    QTest::newRow("parity") << "comboBox_Parity"
                            << "EVEN"
                            << "115200,8,1,2,0";
    QTest::newRow("flow control") << "comboBox_FlowCtrl"
                                  << "SOFTWARE"
                                  << "115200,8,1,0,2";
}

// What the boxes show when UART mode is chosen is what the link opens with.
void TestMainWindowUart::dialogSelectionIsSavedBeforeOpening()
{
    QFETCH(QString, boxName);
    QFETCH(QString, choice);
    QFETCH(QString, numbers);
    storePort(portPath());
    auto window = makeWindow();
    // The dialog exists as soon as the window does, so the box can be changed before UART mode is
    // chosen.
    QComboBox *box = dialogBox(qPrintable(boxName));
    QVERIFY(box);
    box->setCurrentText(choice);
    action(*window, "actionUART_A")->trigger();
    QCOMPARE(statusText(*window), portPath() + " Connected," + numbers);

    uint8_t value = 0;
    // A value is put straight into the simulated chip and read back over the link just opened;
    // 0x6B coming back shows traffic works at the chosen setting.
    bench->chip().setReg8(2, 0x20, 0x6B);
    QVERIFY(window->currentDevice()->readReg8(2, 0x20, &value));
    QCOMPARE(value, uint8_t(0x6B));
}

void TestMainWindowUart::unavailablePortShowsDisconnected_data()
{
    QTest::addColumn<bool>("busy");
    // Missing port uses a path no device has; port in use opens the target's own port in this test
    // first.
    QTest::newRow("missing port") << false;
    QTest::newRow("port in use") << true;
}

void TestMainWindowUart::unavailablePortShowsDisconnected()
{
    QFETCH(bool, busy);
    // Constructed for both rows but opened only when busy, so in that row the window's own open of
    // the port fails.
    QSerialPortPlus holder(portPath());
    if (busy)
        QVERIFY(holder.open(QIODevice::ReadWrite));
    auto window = makeWindow();
    const QString port = busy ? portPath() : QStringLiteral("/dev/tarnlink-no-such-port");
    // Typed into the editable port box; init removed the settings file, so this is the only port
    // the window has.
    dialogBox("comboBox_Port")->setEditText(port);
    action(*window, "actionUART_A")->trigger();

    // A failed open still shows the chosen parameters, with Disconnected in place of Connected.
    QCOMPARE(statusText(*window), port + " Disconnected,115200,8,1,0,0");
    QVERIFY(!window->currentDevice()->isOpen());
    // In UART mode the config action stays enabled even though the open failed.
    QVERIFY(action(*window, "actionUART_Config")->isEnabled());
}

// The one case that waits out the real answer limit (3 s).
void TestMainWindowUart::silentTargetIsShownDisconnectedAfterProbe()
{
    storePort(portPath());
    auto window = makeWindow();
    action(*window, "actionUART_A")->trigger();
    QCOMPARE(statusText(*window), portPath() + " Connected,115200,8,1,0,0");

    // From here the target answers nothing, so the probe waits its full limit.
    target->model().setFault(SimSerialModel::Fault::NoAnswer);
    // ignoreMessage both hides the debug line and makes the test fail if the window never logs it.
    QTest::ignoreMessage(QtDebugMsg, "receive data fail");
    emit window->deviceChanged();
    // Checked with no wait: the probe and its timeout run inside the emit.
    QCOMPARE(statusText(*window), portPath() + " Disconnected,115200,8,1,0,0");
    // A failed probe also closes the device, not only the status text.
    QVERIFY(!window->currentDevice()->isOpen());
}

void TestMainWindowUart::uartConfigOnlyInUartMode()
{
    auto window = makeWindow();
    QAction *config = action(*window, "actionUART_Config");
    // Before any mode is chosen the action is disabled, yet the dialog already exists and is
    // hidden.
    QVERIFY(!config->isEnabled());
    QVERIFY(uartDialog());
    QVERIFY(uartDialog()->isHidden());

    action(*window, "actionUART_A")->trigger();
    QVERIFY(config->isEnabled());
    config->trigger();
    QVERIFY(uartDialog()->isVisible());
    // The QPointer turns null if the dialog is deleted, so the check after processEvents catches a
    // close that destroys it.
    QPointer<QUartConfig> dialog = uartDialog();
    dialog->close();
    // Lets any deferred deletion queued by the close run before the pointer is checked.
    QCoreApplication::processEvents();
    QVERIFY(dialog);
    QVERIFY(dialog->isHidden());

    // Only UART enables the action: USB, back to UART and then SPI check both directions.
    action(*window, "actionUSB_U")->trigger();
    QVERIFY(!config->isEnabled());
    action(*window, "actionUART_A")->trigger();
    QVERIFY(config->isEnabled());
    action(*window, "actionSPI_S")->trigger();
    QVERIFY(!config->isEnabled());
}

void TestMainWindowUart::closingSavesSerialGroup()
{
    storePort(portPath());
    {
        // The inner scope destroys the window before the file is read, so whatever it writes on
        // close or destruction is on disk.
        auto window = makeWindow();
        // ODD is only set in the dialog, never applied through UART mode; finding it saved shows
        // the current box texts are written.
        dialogBox("comboBox_Parity")->setCurrentText("ODD");
        window->close();
    }
    QSettings settings(MainWindow::settingsFilePath(), QSettings::IniFormat);
    settings.beginGroup("SERIAL_PROPERTY");
    QCOMPARE(settings.value("portName").toString(), portPath());
    QCOMPARE(settings.value("parity").toString(), QStringLiteral("ODD"));
    QCOMPARE(settings.value("baudRate").toString(), QStringLiteral("115200"));
    // Six keys: the port plus the five parameter boxes, stored as their texts, e.g. parity ODD,
    // not its code.
    QCOMPARE(settings.childKeys().size(), 6);
}

QTEST_MAIN(TestMainWindowUart)
#include "tst_mainwindowuart.moc"

// SPDX-License-Identifier: Apache-2.0
// The UART settings window behaves like a settings window: Return applies
// and closes, Escape closes and keeps what was in use; applying in UART mode
// reconnects with the new settings.
#include "app/MainWindow.h"
#include "app/QUartConfig.h"
#include "link/QHID_Basic_Class.h"
#include "sim/SimBench.h"
#include "sim/SimSerialTarget.h"
#include "support/SimSerialStart.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TestUartConfigWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void returnAppliesAndReconnects_data();
    void returnAppliesAndReconnects();
    void escapeKeepsSettingsInUse();
    void applyingOutsideUartModeWaits();
    void offeredPortIsSelectedAndExplained();

private:
    std::unique_ptr<MainWindow> makeUartWindow(const QString &port);
    static QComboBox *box(MainWindow &window, const char *name);
    static QString statusText(MainWindow &window);
    static QString path(const SimSerialTarget &target) { return QString::fromStdString(target.portPath()); }

    std::unique_ptr<QTemporaryDir> configHome;
    std::unique_ptr<SimBench> bench;
    std::unique_ptr<SimSerialTarget> first;
    std::unique_ptr<SimSerialTarget> second;
};

void TestUartConfigWindow::initTestCase()
{
    configHome = std::make_unique<QTemporaryDir>();
    QVERIFY(configHome->isValid());
    qputenv("XDG_CONFIG_HOME", configHome->path().toLocal8Bit());
}

void TestUartConfigWindow::init()
{
    QFile::remove(MainWindow::settingsFilePath());
    bench = std::make_unique<SimBench>();
    first = std::make_unique<SimSerialTarget>(bench->chip());
    second = std::make_unique<SimSerialTarget>(bench->chip());
    START_SIM_SERIAL_TARGET(*first);
    START_SIM_SERIAL_TARGET(*second);
}

void TestUartConfigWindow::cleanup()
{
    first.reset();
    second.reset();
    bench.reset();
}

std::unique_ptr<MainWindow> TestUartConfigWindow::makeUartWindow(const QString &port)
{
    {
        QSettings stored(MainWindow::settingsFilePath(), QSettings::IniFormat);
        stored.setValue("SERIAL_PROPERTY/portName", port);
    }
    auto window = std::make_unique<MainWindow>();
    window->findChild<QAction *>("actionUART_A")->trigger();
    window->findChild<QAction *>("actionUART_Config")->trigger();
    return window;
}

QComboBox *TestUartConfigWindow::box(MainWindow &window, const char *name)
{
    auto *found = window.serialSettingsWindow()->findChild<QComboBox *>(name);
    Q_ASSERT(found);
    return found;
}

QString TestUartConfigWindow::statusText(MainWindow &window)
{
    return window.findChild<QLabel *>("statusLabel")->text();
}

void TestUartConfigWindow::returnAppliesAndReconnects_data()
{
    QTest::addColumn<QString>("keyTarget");
    QTest::newRow("in the port box") << "comboBox_Port";
    QTest::newRow("in the baud box") << "comboBox_BaudRate";
}

void TestUartConfigWindow::returnAppliesAndReconnects()
{
    QFETCH(QString, keyTarget);
    auto window = makeUartWindow(path(*first));
    QCOMPARE(statusText(*window), path(*first) + " Connected,115200,8,1,0,0");
    QUartConfig *dialog = window->serialSettingsWindow();
    QVERIFY(dialog->isVisible());

    box(*window, "comboBox_Port")->setEditText(path(*second));
    box(*window, "comboBox_Parity")->setCurrentText("EVEN");
    QComboBox *keyBox = box(*window, qPrintable(keyTarget));
    QWidget *receiver = keyBox->isEditable() ? static_cast<QWidget *>(keyBox->lineEdit()) : keyBox;
    QTest::keyClick(receiver, Qt::Key_Return);

    QVERIFY(!dialog->isVisible());
    QCOMPARE(statusText(*window), path(*second) + " Connected,115200,8,1,2,0");
    QVERIFY(window->currentDevice()->isOpen());
    // The link in use now reaches the second target.
    second->clearReceivedFrames();
    first->clearReceivedFrames();
    uint8_t value = 0;
    bench->chip().setReg8(2, 0x21, 0x5A);
    QVERIFY(window->currentDevice()->readReg8(2, 0x21, &value));
    QCOMPARE(value, uint8_t(0x5A));
    QCOMPARE(second->receivedFrames().size(), size_t(1));
    QVERIFY(first->receivedFrames().empty());
}

void TestUartConfigWindow::escapeKeepsSettingsInUse()
{
    auto window = makeUartWindow(path(*first));
    QHID_Basic_Class *inUse = window->currentDevice();
    QUartConfig *dialog = window->serialSettingsWindow();

    box(*window, "comboBox_Port")->setEditText(path(*second));
    box(*window, "comboBox_Parity")->setCurrentText("ODD");
    box(*window, "comboBox_BaudRate")->setCurrentText("9600");
    QTest::keyClick(box(*window, "comboBox_Parity"), Qt::Key_Escape);

    QVERIFY(!dialog->isVisible());
    QCOMPARE(window->currentDevice(), inUse);
    QCOMPARE(box(*window, "comboBox_Port")->currentText(), path(*first));
    QCOMPARE(box(*window, "comboBox_Parity")->currentText(), QString("NONE"));
    QCOMPARE(box(*window, "comboBox_BaudRate")->currentText(), QString("115200"));
    QCOMPARE(statusText(*window), path(*first) + " Connected,115200,8,1,0,0");

    // Choosing UART again opens what the boxes show: still the first port.
    window->findChild<QAction *>("actionUART_A")->trigger();
    QCOMPARE(statusText(*window), path(*first) + " Connected,115200,8,1,0,0");
}

void TestUartConfigWindow::applyingOutsideUartModeWaits()
{
    {
        QSettings stored(MainWindow::settingsFilePath(), QSettings::IniFormat);
        stored.setValue("SERIAL_PROPERTY/portName", path(*first));
    }
    MainWindow window;
    QHID_Basic_Class *inUse = window.currentDevice();
    QUartConfig *dialog = window.serialSettingsWindow();
    dialog->show();
    box(window, "comboBox_Port")->setEditText(path(*second));
    QTest::keyClick(dialog, Qt::Key_Enter);

    QVERIFY(!dialog->isVisible());
    QCOMPARE(window.currentDevice(), inUse);
    QCOMPARE(window.currentLinkMode(), int(MainWindow::SpiMode));
    window.findChild<QAction *>("actionUART_A")->trigger();
    QCOMPARE(statusText(window), path(*second) + " Connected,115200,8,1,0,0");
}

void TestUartConfigWindow::offeredPortIsSelectedAndExplained()
{
    MainWindow window;
    window.serialSettingsWindow()->offerPort(path(*first), "simulated target");
    window.serialSettingsWindow()->offerPort(path(*first), "simulated target");
    QComboBox *port = box(window, "comboBox_Port");
    QCOMPARE(port->currentText(), path(*first));
    QCOMPARE(port->findText(path(*first)), port->count() - 1);
    QCOMPARE(port->toolTip(), QString("simulated target"));

    window.findChild<QAction *>("actionUART_A")->trigger();
    QCOMPARE(statusText(window), path(*first) + " Connected,115200,8,1,0,0");
}

QTEST_MAIN(TestUartConfigWindow)
#include "tst_uartconfigwindow.moc"

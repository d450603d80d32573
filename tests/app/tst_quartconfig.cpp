// SPDX-License-Identifier: Apache-2.0
#include "support/SimSerialStart.h"
#include "app/QUartConfig.h"
#include "link/QSerialPortPlus.h"
#include "sim/SimChip.h"
#include "sim/SimSerialTarget.h"

#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {
QStringList itemTexts(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    // Item texts in list order.
    return texts;
}

QVariantList itemData(const QComboBox *box)
{
    QVariantList data;
    for (int i = 0; i < box->count(); ++i)
        data << box->itemData(i);
    // Item data in list order; QVariant comparison tells int data from string data, which matters
    // for Custom.
    return data;
}

QStringList systemPorts()
{
    // Port box contents depend on the machine, so tests compare against this list and not fixed
    // names.
    return QSerialPortPlus::systemPortNames();
}
} // namespace

// Tests the UART dialog on its own: its boxes, defaults, how shown texts are saved and turned into
// codes, and how stored values are loaded.
class TestQUartConfig : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void windowAndLabels();
    void boxContentsAndDefaults_data();
    void boxContentsAndDefaults();
    void portBoxListsSystemPorts();
    void saveWritesDisplayTexts();
    void roundTripOfAllKeys();
    void loadSelectsByText_data();
    void loadSelectsByText();
    void missingKeysKeepDefaults();
    void loadDoesNotEmitChanges();
    void storedCustomBaudRateIsOfferedAgain();
    void customEntryAsksForRate_data();
    void customEntryAsksForRate();
    void portFallsBackToFirst();
    void typedDevicePathIsKept();
    void closingOnlyHides();

private:
    QComboBox *box(QUartConfig &dialog, const char *name) const
    {
        // Null when the dialog has no combo box with that object name.
        return dialog.findChild<QComboBox *>(QString::fromLatin1(name));
    }
    std::unique_ptr<QSettings> openSettings() const
    {
        // Each call opens a new QSettings on the same file in this test's directory.
        return std::make_unique<QSettings>(dir->filePath(QStringLiteral("Tarnlink.ini")), QSettings::IniFormat);
    }
    void store(const QString &key, const QString &value) const
    {
        auto settings = openSettings();
        // The QSettings made here writes the key when it is destroyed at the end of this call, so
        // a dialog made afterwards can read it.
        settings->setValue(QStringLiteral("SERIAL_PROPERTY/") + key, value);
    }

    // New for each test function, so no stored key carries over into another test.
    std::unique_ptr<QTemporaryDir> dir;
};

void TestQUartConfig::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TestQUartConfig::cleanup()
{
    dir.reset();
}

void TestQUartConfig::windowAndLabels()
{
    QUartConfig dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("UART"));
    const QStringList expected = {"Comport", "Baud Rate", "Data Bits", "Stop Bits", "Parity", "Flow Control"};
    const QStringList names = {"label_Port",     "label_BaudRate", "label_DataBits",
                               "label_StopBits", "label_Parity",   "label_FlowCtrl"};
    for (int i = 0; i < names.size(); ++i) {
        const auto *label = dialog.findChild<QLabel *>(names[i]);
        QVERIFY2(label, qPrintable(names[i]));
        QCOMPARE(label->text(), expected[i]);
        // Right aligned and vertically centred, with AlignTrailing among the compared flags.
        QCOMPARE(label->alignment(), Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
        QVERIFY(label->maximumWidth() <= 100);
    }
    // Not editable; a custom rate is entered through the Custom item instead.
    QVERIFY(!box(dialog, "comboBox_BaudRate")->isEditable());
}

void TestQUartConfig::boxContentsAndDefaults_data()
{
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QVariantList>("data");
    QTest::addColumn<QString>("defaultText");

    QVariantList rates;
    QStringList rateTexts;
    // Fifteen listed rates with int data, then Custom at index 15 whose data is the string
    // "Custom".
    for (int rate : {1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200, 128000, 256000, 921600, 1000000,
                     2000000}) {
        rates << rate;
        rateTexts << QString::number(rate);
    }
    rates << QStringLiteral("Custom");
    rateTexts << QStringLiteral("Custom");
    QTest::newRow("baud rate") << "comboBox_BaudRate" << rateTexts << rates << "115200";
    QTest::newRow("data bits") << "comboBox_DataBits" << QStringList{"5", "6", "7", "8"} << QVariantList{5, 6, 7, 8}
                               << "8";
    // Stop-bit data is not in list order: 1.5 carries code 3 and 2 carries code 2.
    QTest::newRow("stop bits") << "comboBox_StopBits" << QStringList{"1", "1.5", "2"} << QVariantList{1, 3, 2} << "1";
    // Parity codes follow the data list, not the position: ODD is 3, EVEN 2, MARK 5, SPACE 4.
    QTest::newRow("parity") << "comboBox_Parity" << QStringList{"NONE", "ODD", "EVEN", "MARK", "SPACE"}
                            << QVariantList{0, 3, 2, 5, 4} << "NONE";
    QTest::newRow("flow control") << "comboBox_FlowCtrl" << QStringList{"OFF", "HARDWARE", "SOFTWARE"}
                                  << QVariantList{0, 1, 2} << "OFF";
}

void TestQUartConfig::boxContentsAndDefaults()
{
    QFETCH(QString, boxName);
    QFETCH(QStringList, texts);
    QFETCH(QVariantList, data);
    QFETCH(QString, defaultText);
    QUartConfig dialog;
    QComboBox *combo = box(dialog, qPrintable(boxName));
    QVERIFY(combo);
    QCOMPARE(itemTexts(combo), texts);
    QCOMPARE(itemData(combo), data);
    // Each box shows its default text before anything is loaded.
    QCOMPARE(combo->currentText(), defaultText);

    // Before any save the fields hold the defaults.
    QCOMPARE(dialog.baudRate(), 115200);
    QCOMPARE(dialog.dataBits(), 8);
    QCOMPARE(dialog.stopBits(), 1);
    QCOMPARE(dialog.parity(), 0);
    QCOMPARE(dialog.flowCtrl(), 0);
}

void TestQUartConfig::portBoxListsSystemPorts()
{
    QUartConfig dialog;
    QComboBox *port = box(dialog, "comboBox_Port");
    // Exactly the system ports; on a machine with none the box is empty and the index is -1.
    QCOMPARE(itemTexts(port), systemPorts());
    QCOMPARE(port->currentIndex(), port->count() > 0 ? 0 : -1);
    auto settings = openSettings();
    dialog.saveSettings(settings.get());
    // After a save the name is the first listed port, or empty when there are none; the same text
    // is written under portName.
    QCOMPARE(dialog.portName(), port->count() > 0 ? port->itemText(0) : QString());
    QCOMPARE(settings->value("SERIAL_PROPERTY/portName").toString(), dialog.portName());
}

void TestQUartConfig::saveWritesDisplayTexts()
{
    QUartConfig dialog;
    box(dialog, "comboBox_BaudRate")->setCurrentText("921600");
    box(dialog, "comboBox_DataBits")->setCurrentText("7");
    box(dialog, "comboBox_StopBits")->setCurrentText("1.5");
    box(dialog, "comboBox_Parity")->setCurrentText("MARK");
    box(dialog, "comboBox_FlowCtrl")->setCurrentText("SOFTWARE");
    // setEditText works because the port box is editable, and the typed path need not be a listed
    // port.
    box(dialog, "comboBox_Port")->setEditText("/dev/ttyTarget");

    auto settings = openSettings();
    dialog.saveSettings(settings.get());
    // Writes the file before a second QSettings reads it back.
    settings->sync();

    QSettings reread(settings->fileName(), QSettings::IniFormat);
    reread.beginGroup("SERIAL_PROPERTY");
    // Exactly six keys in the group.
    QCOMPARE(reread.childKeys().size(), 6);
    QCOMPARE(reread.value("portName").toString(), QStringLiteral("/dev/ttyTarget"));
    // Stored values are the shown texts, not the codes.
    QCOMPARE(reread.value("baudRate").toString(), QStringLiteral("921600"));
    QCOMPARE(reread.value("dataBits").toString(), QStringLiteral("7"));
    QCOMPARE(reread.value("stopBits").toString(), QStringLiteral("1.5"));
    QCOMPARE(reread.value("parity").toString(), QStringLiteral("MARK"));
    QCOMPARE(reread.value("flowCtrl").toString(), QStringLiteral("SOFTWARE"));

    QCOMPARE(dialog.portName(), QStringLiteral("/dev/ttyTarget"));
    QCOMPARE(dialog.baudRate(), 921600);
    QCOMPARE(dialog.dataBits(), 7);
    // After saving, the getters give codes: 1.5 stop bits is 3, MARK parity 5, SOFTWARE flow 2.
    QCOMPARE(dialog.stopBits(), 3);
    QCOMPARE(dialog.parity(), 5);
    QCOMPARE(dialog.flowCtrl(), 2);
}

void TestQUartConfig::roundTripOfAllKeys()
{
    SimChip chip;
    SimSerialTarget target(chip);
    // A running target gives a path that exists; a stored path that does not exist falls back to
    // the first port, as portFallsBackToFirst shows.
    START_SIM_SERIAL_TARGET(target);
    const QString path = QString::fromStdString(target.portPath());
    {
        QUartConfig dialog;
        box(dialog, "comboBox_Port")->setEditText(path);
        box(dialog, "comboBox_BaudRate")->setCurrentText("57600");
        box(dialog, "comboBox_DataBits")->setCurrentText("5");
        box(dialog, "comboBox_StopBits")->setCurrentText("2");
        box(dialog, "comboBox_Parity")->setCurrentText("EVEN");
        box(dialog, "comboBox_FlowCtrl")->setCurrentText("HARDWARE");
        auto settings = openSettings();
        dialog.saveSettings(settings.get());
    }
    QUartConfig reloaded;
    auto settings = openSettings();
    reloaded.loadSettings(settings.get());
    QCOMPARE(box(reloaded, "comboBox_Port")->currentText(), path);
    QCOMPARE(box(reloaded, "comboBox_BaudRate")->currentText(), QStringLiteral("57600"));
    QCOMPARE(box(reloaded, "comboBox_DataBits")->currentText(), QStringLiteral("5"));
    QCOMPARE(box(reloaded, "comboBox_StopBits")->currentText(), QStringLiteral("2"));
    QCOMPARE(box(reloaded, "comboBox_Parity")->currentText(), QStringLiteral("EVEN"));
    QCOMPARE(box(reloaded, "comboBox_FlowCtrl")->currentText(), QStringLiteral("HARDWARE"));

    // Saved again so the getters can be read; they give codes: EVEN parity 2, HARDWARE flow 1.
    reloaded.saveSettings(settings.get());
    QCOMPARE(reloaded.portName(), path);
    QCOMPARE(reloaded.baudRate(), 57600);
    QCOMPARE(reloaded.dataBits(), 5);
    QCOMPARE(reloaded.stopBits(), 2);
    QCOMPARE(reloaded.parity(), 2);
    QCOMPARE(reloaded.flowCtrl(), 1);
}

void TestQUartConfig::loadSelectsByText_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<QString>("stored");
    // expectedIndex is the item whose text matches exactly, or -1 when none does; savedCode is the
    // getter after saving.
    QTest::addColumn<int>("expectedIndex");
    QTest::addColumn<int>("savedCode");

    QTest::newRow("parity EVEN") << "parity"
                                 << "comboBox_Parity"
                                 << "EVEN" << 2 << 2;
    QTest::newRow("parity SPACE") << "parity"
                                  << "comboBox_Parity"
                                  << "SPACE" << 4 << 4;
    // 1.5 is item 1, yet its code is 3.
    QTest::newRow("stop bits 1.5") << "stopBits"
                                   << "comboBox_StopBits"
                                   << "1.5" << 1 << 3;
    QTest::newRow("data bits 6") << "dataBits"
                                 << "comboBox_DataBits"
                                 << "6" << 1 << 6;
    QTest::newRow("flow SOFTWARE") << "flowCtrl"
                                   << "comboBox_FlowCtrl"
                                   << "SOFTWARE" << 2 << 2;
    // Matching is by exact text: "Even" is not "EVEN", so nothing is selected and saving gives
    // code 0.
    QTest::newRow("parity unknown text") << "parity"
                                         << "comboBox_Parity"
                                         << "Even" << -1 << 0;
    QTest::newRow("stop bits unknown") << "stopBits"
                                       << "comboBox_StopBits"
                                       << "3" << -1 << 0;
    QTest::newRow("data bits unknown") << "dataBits"
                                       << "comboBox_DataBits"
                                       << "9" << -1 << 0;
    QTest::newRow("flow unknown") << "flowCtrl"
                                  << "comboBox_FlowCtrl"
                                  << "RTS" << -1 << 0;
}

void TestQUartConfig::loadSelectsByText()
{
    QFETCH(QString, key);
    QFETCH(QString, boxName);
    QFETCH(QString, stored);
    QFETCH(int, expectedIndex);
    QFETCH(int, savedCode);
    store(key, stored);

    QUartConfig dialog;
    auto settings = openSettings();
    dialog.loadSettings(settings.get());
    // The index is checked straight after the load, before any save.
    QCOMPARE(box(dialog, qPrintable(boxName))->currentIndex(), expectedIndex);

    dialog.saveSettings(settings.get());
    // Only the getter for this row's key is compared; the others are gathered just so the key can
    // pick one.
    const QHash<QString, int> codes = {{"parity", dialog.parity()},
                                       {"stopBits", dialog.stopBits()},
                                       {"dataBits", dialog.dataBits()},
                                       {"flowCtrl", dialog.flowCtrl()}};
    QCOMPARE(codes.value(key), savedCode);
    // With nothing selected the saved text is empty, e.g. parity "Even" is saved as an empty
    // string.
    const QString savedText = expectedIndex < 0 ? QString() : stored;
    QCOMPARE(settings->value("SERIAL_PROPERTY/" + key).toString(), savedText);
}

void TestQUartConfig::missingKeysKeepDefaults()
{
    // Only parity is stored, so every other box must keep its default.
    store("parity", "ODD");
    QUartConfig dialog;
    auto settings = openSettings();
    dialog.loadSettings(settings.get());
    QCOMPARE(box(dialog, "comboBox_Parity")->currentText(), QStringLiteral("ODD"));
    QCOMPARE(box(dialog, "comboBox_BaudRate")->currentText(), QStringLiteral("115200"));
    QCOMPARE(box(dialog, "comboBox_DataBits")->currentText(), QStringLiteral("8"));
    QCOMPARE(box(dialog, "comboBox_StopBits")->currentText(), QStringLiteral("1"));
    QCOMPARE(box(dialog, "comboBox_FlowCtrl")->currentText(), QStringLiteral("OFF"));
}

void TestQUartConfig::loadDoesNotEmitChanges()
{
    store("baudRate", "9600");
    store("dataBits", "7");
    store("stopBits", "2");
    store("parity", "ODD");
    store("flowCtrl", "HARDWARE");
    // Every key is stored, the port as a path that does not exist.
    store("portName", "/dev/tarnlink-gone");
    QUartConfig dialog;
    QList<std::shared_ptr<QSignalSpy>> spies;
    for (QComboBox *combo : dialog.findChildren<QComboBox *>())
        spies << std::make_shared<QSignalSpy>(combo, SIGNAL(currentIndexChanged(int)));
    // Six boxes: the port plus the five parameters.
    QCOMPARE(spies.size(), 6);
    auto settings = openSettings();
    dialog.loadSettings(settings.get());
    // Baud shows 9600, so the load did change the selection while no box emitted
    // currentIndexChanged.
    QCOMPARE(box(dialog, "comboBox_BaudRate")->currentText(), QStringLiteral("9600"));
    for (const auto &spy : spies)
        QCOMPARE(spy->count(), 0);
}

void TestQUartConfig::storedCustomBaudRateIsOfferedAgain()
{
    // 250000 is not among the fifteen listed rates.
    store("baudRate", "250000");
    // The second run loads the file saved by the first, so the custom rate survives a save and a
    // reload.
    for (int run = 0; run < 2; ++run) {
        QUartConfig dialog;
        auto settings = openSettings();
        dialog.loadSettings(settings.get());
        QComboBox *baud = box(dialog, "comboBox_BaudRate");
        // Fifteen rates plus Custom at index 15, and the stored rate appended after it at index 16
        // with int data.
        QCOMPARE(baud->count(), 17);
        QCOMPARE(baud->itemText(15), QStringLiteral("Custom"));
        QCOMPARE(baud->itemText(16), QStringLiteral("250000"));
        QCOMPARE(baud->itemData(16), QVariant(250000));
        QCOMPARE(baud->currentIndex(), 16);
        dialog.saveSettings(settings.get());
        QCOMPARE(dialog.baudRate(), 250000);
        QCOMPARE(settings->value("SERIAL_PROPERTY/baudRate").toString(), QStringLiteral("250000"));
    }
}

void TestQUartConfig::customEntryAsksForRate_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<int>("typed");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<int>("expectedCount");
    // The box starts with 16 items and gets a 17th for a new rate; 9600 is already listed, so it
    // is selected instead of added, and a cancel returns to the 57600 chosen beforehand.
    QTest::newRow("new rate") << true << 250000 << "250000" << 17;
    QTest::newRow("rate already listed") << true << 9600 << "9600" << 16;
    QTest::newRow("cancelled") << false << 0 << "57600" << 16;
}

// Choosing "Custom" with the keyboard opens a rate entry; the chosen rate
// becomes an entry of its own, a cancel goes back to the previous rate.
void TestQUartConfig::customEntryAsksForRate()
{
    QFETCH(bool, accept);
    QFETCH(int, typed);
    QFETCH(QString, expectedText);
    QFETCH(int, expectedCount);

    QUartConfig dialog;
    dialog.show();
    // Shown and exposed so the key press reaches the box and the rate entry can open as a modal
    // dialog.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QComboBox *baud = box(dialog, "comboBox_BaudRate");
    baud->setCurrentText("57600");
    // The key click goes to the focused box.
    baud->setFocus();

    bool asked = false;
    // The rate entry is modal and blocks keyClick; this zero-delay timer runs inside that dialog's
    // event loop and answers it. If the active modal widget is no QInputDialog, asked stays false
    // and the test fails.
    QTimer::singleShot(0, [&] {
        auto *input = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        if (!input)
            return;
        asked = true;
        if (accept) {
            input->setIntValue(typed);
            input->accept();
        } else {
            input->reject();
        }
    });
    // End moves the non-editable box to its last item, Custom, which opens the rate entry.
    QTest::keyClick(baud, Qt::Key_End);
    QVERIFY(asked);
    QCOMPARE(baud->currentText(), expectedText);
    QCOMPARE(baud->count(), expectedCount);

    auto settings = openSettings();
    dialog.saveSettings(settings.get());
    // After saving, the getter gives the shown rate as a number, e.g. 250000, 9600 or 57600.
    QCOMPARE(dialog.baudRate(), expectedText.toInt());
}

void TestQUartConfig::portFallsBackToFirst()
{
    // No device has this path, so the load cannot select it.
    store("portName", "/dev/tarnlink-gone");
    QUartConfig dialog;
    auto settings = openSettings();
    dialog.loadSettings(settings.get());
    QComboBox *port = box(dialog, "comboBox_Port");
    QCOMPARE(port->count(), systemPorts().size());
    // Falls back to the first listed port, or to no selection when the system lists none.
    QCOMPARE(port->currentIndex(), port->count() > 0 ? 0 : -1);
    QCOMPARE(port->currentText(), port->count() > 0 ? port->itemText(0) : QString());
}

void TestQUartConfig::typedDevicePathIsKept()
{
    SimChip chip;
    SimSerialTarget target(chip);
    // The target path exists but is not among the system port names: loading appends it as the
    // last item and selects it, so the count is one more than the system list.
    START_SIM_SERIAL_TARGET(target);
    const QString path = QString::fromStdString(target.portPath());
    store("portName", path);

    QUartConfig dialog;
    auto settings = openSettings();
    dialog.loadSettings(settings.get());
    QComboBox *port = box(dialog, "comboBox_Port");
    QCOMPARE(port->currentText(), path);
    QCOMPARE(port->itemText(port->count() - 1), path);
    QCOMPARE(port->count(), systemPorts().size() + 1);
}

void TestQUartConfig::closingOnlyHides()
{
    // Created on the heap and watched by a QPointer, so a deletion during close shows up as null.
    QPointer<QUartConfig> dialog = new QUartConfig;
    // The Qt::Dialog flag makes it a top-level dialog window that can be shown and closed.
    dialog->setWindowFlags(Qt::Dialog);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.data()));
    box(*dialog, "comboBox_Parity")->setCurrentText("ODD");
    // close() returns true, so the close was accepted, yet the widget survives it.
    QVERIFY(dialog->close());
    QCoreApplication::processEvents();
    QVERIFY(dialog);
    QVERIFY(dialog->isHidden());
    dialog->show();
    // Shown again, it keeps the unsaved ODD choice: closing neither resets the boxes nor destroys
    // them.
    QCOMPARE(box(*dialog, "comboBox_Parity")->currentText(), QStringLiteral("ODD"));
    // Deleted by hand, since it has no parent to do it.
    delete dialog.data();
}

QTEST_MAIN(TestQUartConfig)
#include "tst_quartconfig.moc"

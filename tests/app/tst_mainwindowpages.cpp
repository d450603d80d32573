// SPDX-License-Identifier: Apache-2.0
#include "support/ModalDialogAnswerer.h"
#include "PasswordAnswerer.h"

#include "app/AccessPassword.h"
#include "app/MainWindow.h"
#include "app/QUartConfig.h"
#include "download/QHID_Download.h"
#include "link/QHID_Basic_Class.h"
#include "regs/QTabBarPlus.h"
#include "regs/QTabWidgetPlus.h"
#include "rftest/RF_Test.h"
#include "sim/SimBench.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
const QString anaFile = QStringLiteral(REG_FIXTURES "/rf_ana_bank.ini");
// Two register fixtures, used to open two tabs.
const QString dig8File = QStringLiteral(REG_FIXTURES "/rf_dig_8bit.ini");
// The password accepted when the settings hold no digest of their own, as
// storedDigestDecidesThePassword shows.
const QString accessPassword = QStringLiteral("QZWRTPLMX");

// QObject::receivers is protected; its member pointer taken inside a
// subclass may be called on any object.
struct ConnectionCounter : QObject
{
    static int clickedReceivers(QToolButton *button)
    {
        auto receivers = &ConnectionCounter::receivers;
        // SIGNAL gives the signature string that receivers expects. The count shows whether
        // connections pile up on a button.
        return (button->*receivers)(SIGNAL(clicked(bool)));
    }
};
} // namespace

class TestMainWindowPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstStartOffersOnlyDownload();
    void fullFeatureButtonsSwitchPages_data();
    void fullFeatureButtonsSwitchPages();
    void flippingFullFeatureKeepsOneConnectionPerButton();
    void passwordInAnyCaseSwitchesAndReturnsToSpi();
    void wrongPasswordKeepsStateAndClearsField();
    void cancelRestoresCheckMark();
    void fullFeatureRefusedWhileBusy();
    void storedDigestDecidesThePassword_data();
    void storedDigestDecidesThePassword();
    void linkChangeHandsDeviceToPages();
    void buttonAvailabilityFollowsLinkMode();
    void navigationTextsFitTheColumn();
    void oneNavButtonCheckedAfterEveryChange();
    void greyedEntriesSayWhatTheyNeed();
    void settingsRoundTripThroughIniFile();

private:
    std::unique_ptr<MainWindow> makeWindow();
    void writeSettings(const QVariantMap &values);
    QToolButton *button(const char *name) const;
    QAction *action(const char *name) const;
    QWidget *shownPage() const;
    QString comboText(const char *name) const;
    // Flips Full Feature through the menu, answering the dialog with `typed`.
    void triggerFullFeature(const QStringList &typed);

    std::unique_ptr<SimBench> bench;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<MainWindow> window;
    QString settingsPath;
};

void TestMainWindowPages::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestMainWindowPages::init()
{
    bench = std::make_unique<SimBench>();
    bench->plugBridge();
    // Both the bridge and the USB adapter are plugged, so every link mode can connect.
    bench->plugUsbAdapter();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    settingsPath = dir->filePath("Tarnlink.ini");
}

void TestMainWindowPages::cleanup()
{
    window.reset();
    bench.reset();
    dir.reset();
}

std::unique_ptr<MainWindow> TestMainWindowPages::makeWindow()
{
    // Callers store the result in window, where the button and action helpers look for children.
    auto made = std::make_unique<MainWindow>(settingsPath);
    made->show();
    return made;
}

void TestMainWindowPages::writeSettings(const QVariantMap &values)
{
    // Keys are "GROUP/key" paths. The store is written out when it is destroyed at return, before
    // any window opens the file.
    QSettings store(settingsPath, QSettings::IniFormat);
    for (auto it = values.begin(); it != values.end(); ++it)
        store.setValue(it.key(), it.value());
}

QToolButton *TestMainWindowPages::button(const char *name) const
{
    auto *found = window->findChild<QToolButton *>(name);
    Q_ASSERT(found);
    return found;
}

QAction *TestMainWindowPages::action(const char *name) const
{
    auto *found = window->findChild<QAction *>(name);
    Q_ASSERT(found);
    return found;
}

QWidget *TestMainWindowPages::shownPage() const
{
    // Returns the one visible page. If none or several are visible it returns nullptr, so a
    // comparison with any page fails.
    QWidget *shown = nullptr;
    const auto pages = {static_cast<QWidget *>(window->registerWorkPage()),
                        static_cast<QWidget *>(window->rfTestWorkPage()),
                        static_cast<QWidget *>(window->downloadWorkPage())};
    for (QWidget *page : pages) {
        if (page->isVisible()) {
            if (shown)
                return nullptr; // more than one: wrong as well
            shown = page;
        }
    }
    return shown;
}

QString TestMainWindowPages::comboText(const char *name) const
{
    auto *box = window->serialSettingsWindow()->findChild<QComboBox *>(name);
    // The marker returned for a missing box never equals the expected number.
    return box ? box->currentText() : QString("<no box %1>").arg(name);
}

void TestMainWindowPages::triggerFullFeature(const QStringList &typed)
{
    // Both answerers live only for the trigger call: boxes are absorbed and the listed passwords
    // are typed in order. cancelRestoresCheckMark passes an empty list to leave the dialog without
    // confirming.
    ModalDialogAnswerer boxes;
    PasswordAnswerer answerer(typed);
    action("actionFull_Feature")->trigger();
}

void TestMainWindowPages::firstStartOffersOnlyDownload()
{
    // A first start: no settings file exists yet. Without Full Feature, only the download page and
    // the SPI link are offered.
    QVERIFY(!QFile::exists(settingsPath));
    window = makeWindow();

    QVERIFY(!window->isFullFeature());
    QCOMPARE(window->navigationButtons(), QList<QToolButton *>{button("toolButton_dl")});
    QVERIFY(button("toolButton_dl")->isVisible());
    QVERIFY(button("toolButton_dl")->isChecked());
    QVERIFY(!button("toolButton_reg")->isVisible());
    QVERIFY(!button("toolButton_rf")->isVisible());
    QCOMPARE(shownPage(), static_cast<QWidget *>(window->downloadWorkPage()));
    QCOMPARE(window->findChild<QMdiArea *>("mdiArea")->activeSubWindow()->widget(),
             static_cast<QWidget *>(window->downloadWorkPage()));
    QVERIFY(!action("actionFull_Feature")->isChecked());
    QVERIFY(!action("actionUSB_U")->isEnabled());
    QVERIFY(!action("actionUART_A")->isEnabled());
    QVERIFY(action("actionSPI_S")->isEnabled());
}

void TestMainWindowPages::fullFeatureButtonsSwitchPages_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("shown");
    QTest::newRow("register") << QStringList{"toolButton_reg"} << "registers";
    QTest::newRow("rf test in USB mode") << QStringList{"USB", "toolButton_rf"} << "rf";
    QTest::newRow("rf, register") << QStringList{"USB", "toolButton_rf", "toolButton_reg"} << "registers";
    QTest::newRow("register, download") << QStringList{"toolButton_reg", "toolButton_dl"} << "download";
    // "USB" is not a button: the loop triggers USB mode for it. The "register twice" row checks
    // that a second click on the checked button leaves it checked.
    QTest::newRow("register twice") << QStringList{"toolButton_reg", "toolButton_reg"} << "registers";
}

void TestMainWindowPages::fullFeatureButtonsSwitchPages()
{
    QFETCH(QStringList, clicks);
    QFETCH(QString, shown);
    writeSettings({{"MAIN_SETTING/full feature", true}});
    window = makeWindow();
    QCOMPARE(window->navigationButtons(),
             (QList<QToolButton *>{button("toolButton_reg"), button("toolButton_rf"), button("toolButton_dl")}));

    // The last button clicked must end up as the only one checked.
    QToolButton *last = nullptr;
    for (const QString &name : clicks) {
        if (name == "USB") {
            action("actionUSB_U")->trigger(); // RF_TEST is offered in USB mode only
            continue;
        }
        last = button(qPrintable(name));
        last->click();
    }
    QWidget *expected = shown == "registers" ? static_cast<QWidget *>(window->registerWorkPage())
                        : shown == "rf"      ? static_cast<QWidget *>(window->rfTestWorkPage())
                                             : static_cast<QWidget *>(window->downloadWorkPage());
    QCOMPARE(shownPage(), expected);
    QCOMPARE(window->findChild<QMdiArea *>("mdiArea")->activeSubWindow()->widget(), expected);
    for (QToolButton *btn : window->navigationButtons())
        QCOMPARE(btn->isChecked(), btn == last);
}

void TestMainWindowPages::flippingFullFeatureKeepsOneConnectionPerButton()
{
    window = makeWindow();
    for (int flip = 0; flip < 5; ++flip) {
        triggerFullFeature({accessPassword});
        // The window starts without Full Feature, so even flips turn it on and odd flips turn it
        // off; after five flips it is on.
        const bool full = flip % 2 == 0;
        QCOMPARE(window->isFullFeature(), full);
        QCOMPARE(window->navigationButtons().size(), full ? 3 : 1);
        QCOMPARE(button("toolButton_reg")->isVisible(), full);
        QCOMPARE(action("actionFull_Feature")->isChecked(), full);
    }
    for (const char *name : {"toolButton_reg", "toolButton_rf", "toolButton_dl"})
        QCOMPARE(ConnectionCounter::clickedReceivers(button(name)), 1);

    // One click, one switch (the loop ended with full feature on).
    action("actionUSB_U")->trigger();
    button("toolButton_rf")->click();
    QCOMPARE(shownPage(), static_cast<QWidget *>(window->rfTestWorkPage()));
    button("toolButton_reg")->click();
    QCOMPARE(shownPage(), static_cast<QWidget *>(window->registerWorkPage()));
}

void TestMainWindowPages::passwordInAnyCaseSwitchesAndReturnsToSpi()
{
    writeSettings({{"MAIN_SETTING/full feature", true}});
    window = makeWindow();
    action("actionUSB_U")->trigger();
    // Full Feature is on and the link is USB before the password turns the feature off.
    QCOMPARE(window->currentLinkMode(), int(MainWindow::UsbMode));
    button("toolButton_reg")->click();

    // The lowercase password must still be accepted. Since Full Feature was on, accepting it turns
    // Full Feature off.
    triggerFullFeature({accessPassword.toLower()});

    QVERIFY(!window->isFullFeature());
    // Leaving Full Feature forces SPI and greys USB.
    QCOMPARE(window->currentLinkMode(), int(MainWindow::SpiMode));
    QVERIFY(action("actionSPI_S")->isChecked());
    QVERIFY(!action("actionUSB_U")->isChecked());
    QVERIFY(!action("actionUSB_U")->isEnabled());
    // Without full feature only download remains, and shows.
    QCOMPARE(shownPage(), static_cast<QWidget *>(window->downloadWorkPage()));
    QVERIFY(button("toolButton_dl")->isChecked());
}

void TestMainWindowPages::wrongPasswordKeepsStateAndClearsField()
{
    window = makeWindow();
    ModalDialogAnswerer boxes;
    // Two wrong passwords, then the list runs out. The dialog is seen three times with an empty
    // field and closed once.
    PasswordAnswerer answerer({"QZWRTPLM", "QZWRTPLMXX"});
    action("actionFull_Feature")->trigger();

    QCOMPARE(boxes.titles, (QStringList{"warning", "warning"}));
    QCOMPARE(boxes.texts, (QStringList{"wrong password!", "wrong password!"}));
    // The dialog stayed open after each wrong try, its field cleared.
    QCOMPARE(answerer.fieldWhenFound, (QStringList{"", "", ""}));
    QCOMPARE(answerer.dialogsClosed, 1);
    QVERIFY(!window->isFullFeature());
    QVERIFY(!action("actionFull_Feature")->isChecked());
    QCOMPARE(window->navigationButtons().size(), 1);
}

void TestMainWindowPages::cancelRestoresCheckMark()
{
    writeSettings({{"MAIN_SETTING/full feature", true}});
    window = makeWindow();
    action("actionUSB_U")->trigger();
    // Counts triggered from here on. The cancelled trigger is the only emission; restoring the
    // check mark emits nothing.
    QSignalSpy triggered(action("actionFull_Feature"), &QAction::triggered);

    triggerFullFeature({});

    QCOMPARE(triggered.count(), 1); // the restored mark sent nothing
    QVERIFY(action("actionFull_Feature")->isChecked());
    QVERIFY(window->isFullFeature());
    // Nothing confirmed, so the link stays where it was.
    QCOMPARE(window->currentLinkMode(), int(MainWindow::UsbMode));
}

void TestMainWindowPages::fullFeatureRefusedWhileBusy()
{
    window = makeWindow();
    // Marked busy before the trigger, so the window refuses at once. It is cleared right after the
    // trigger returns.
    window->currentDevice()->setBusy(true);
    ModalDialogAnswerer boxes;
    PasswordAnswerer answerer({accessPassword});
    action("actionFull_Feature")->trigger();
    window->currentDevice()->setBusy(false);

    QCOMPARE(boxes.texts, QStringList{"Device busy,Please wait."});
    QVERIFY(answerer.fieldWhenFound.isEmpty()); // never asked
    QVERIFY(!window->isFullFeature());
    QVERIFY(!action("actionFull_Feature")->isChecked());
}

void TestMainWindowPages::storedDigestDecidesThePassword_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    // The stored form of a password is its digest. Case does not matter, since "sesame" is
    // accepted against "Sesame". A stored digest replaces the default password. A stored value
    // that is not a digest counts as none, so the default still works.
    const QVariant own = AccessPassword::digestFor("Sesame");
    QTest::newRow("own password") << own << "sesame" << true;
    QTest::newRow("default no longer") << own << accessPassword << false;
    QTest::newRow("no digest: default") << QVariant() << accessPassword << true;
    QTest::newRow("clear text is no digest") << QVariant("Sesame") << "Sesame" << false;
    QTest::newRow("clear text: default") << QVariant("Sesame") << accessPassword << true;
}

void TestMainWindowPages::storedDigestDecidesThePassword()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    // An invalid QVariant row writes nothing, leaving the default in force.
    if (stored.isValid())
        writeSettings({{"MAIN_SETTING/access password", stored}});
    window = makeWindow();

    triggerFullFeature({typed});
    QCOMPARE(window->isFullFeature(), accepted);
}

void TestMainWindowPages::linkChangeHandsDeviceToPages()
{
    writeSettings({{"MAIN_SETTING/full feature", true}});
    window = makeWindow();
    QTabBarPlus *tabs = window->registerWorkPage()->tabBar();
    tabs->addPushButtonClicked(anaFile);
    tabs->addPushButtonClicked(dig8File);
    QCOMPARE(tabs->count(), 2);
    // Kept to show that the tab pages are rebuilt, not reused.
    QWidget *tabBefore = tabs->pageAt(0);

    // Each mode change must hand the new device to all three pages. It must also reopen both tabs
    // with the same files in the same order, as their tooltips show.
    for (const char *mode : {"actionUSB_U", "actionUART_A", "actionSPI_S"}) {
        action(mode)->trigger();
        QHID_Basic_Class *device = window->currentDevice();
        QCOMPARE(window->downloadWorkPage()->currentDevice(), device);
        QCOMPARE(window->rfTestWorkPage()->currentDevice(), device);
        QCOMPARE(window->registerWorkPage()->device(), device);
        // The workspace reopened the same two tabs with the new device.
        QCOMPARE(tabs->count(), 2);
        QCOMPARE(tabs->tabToolTip(0), anaFile);
        QCOMPARE(tabs->tabToolTip(1), dig8File);
    }
    QVERIFY(tabs->pageAt(0) != tabBefore);
}

void TestMainWindowPages::buttonAvailabilityFollowsLinkMode()
{
    writeSettings({{"MAIN_SETTING/full feature", true}});
    window = makeWindow();
    struct Row
    {
        const char *action;
        bool rf;
        bool dl;
        bool uartConfig;
    };
    const Row rows[] = {
        {"actionUSB_U", true, false, false},
        {"actionUART_A", false, false, true},
        {"actionSPI_S", false, true, false},
    };
    // Registers stay enabled in every mode, so the shown page must not change as the mode does.
    button("toolButton_reg")->click();
    for (const Row &row : rows) {
        action(row.action)->trigger();
        QVERIFY2(button("toolButton_reg")->isEnabled(), row.action);
        // RF is usable only with USB, download only with SPI, and UART Config only with UART.
        QVERIFY2(button("toolButton_rf")->isEnabled() == row.rf, row.action);
        QVERIFY2(button("toolButton_dl")->isEnabled() == row.dl, row.action);
        QVERIFY2(action("actionUART_Config")->isEnabled() == row.uartConfig, row.action);
        // A link change leaves the page that shows.
        QCOMPARE(shownPage(), static_cast<QWidget *>(window->registerWorkPage()));
    }
}

// Each button against a fresh one of the same text, font and icon in the
// styled panel, checked (its widest look): nothing may be cut off.
void TestMainWindowPages::navigationTextsFitTheColumn()
{
    writeSettings({{"MAIN_SETTING/full feature", true}});
    window = makeWindow();
    QWidget *column = window->findChild<QWidget *>("widget_left");
    // Waits until the window is on screen, so the layout has given the buttons their final sizes.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    for (QToolButton *btn : window->navigationButtons()) {
        // The panel copies the column's object name, "flag" property and style sheet, so the same
        // style-sheet selectors reach the probe.
        QWidget panel;
        panel.setObjectName(column->objectName());
        panel.setProperty("flag", column->property("flag"));
        panel.setStyleSheet(column->styleSheet());
        QToolButton probe(&panel);
        probe.setFont(btn->font());
        probe.setText(btn->text());
        probe.setIcon(btn->icon());
        probe.setIconSize(btn->iconSize());
        probe.setToolButtonStyle(btn->toolButtonStyle());
        probe.setCheckable(true);
        probe.setChecked(true);
        // Polishing both applies the style sheet before sizeHint is taken.
        panel.ensurePolished();
        probe.ensurePolished();
        const QSize wanted = probe.sizeHint();
        const QString sizes = QString("%1: %2x%3 for %4x%5")
                                  .arg(btn->text())
                                  .arg(btn->width())
                                  .arg(btn->height())
                                  .arg(wanted.width())
                                  .arg(wanted.height());
        QVERIFY2(btn->width() >= wanted.width(), qPrintable(sizes));
        QVERIFY2(btn->height() >= wanted.height(), qPrintable(sizes));
        // The button's rectangle, moved by the column's position into the column's parent's
        // coordinates, must lie inside the column. This holds when the column is the button's
        // parent.
        QVERIFY(column->geometry().contains(btn->geometry().translated(column->pos())));
        QVERIFY(btn->width() <= column->width());
    }
}

// The style gives hover the checked look, so a button under the pointer
// may look checked too; the check itself is on exactly one button, the one
// of the page that shows, after every Full Feature change and click.
void TestMainWindowPages::oneNavButtonCheckedAfterEveryChange()
{
    // The window starts without Full Feature. The steps mix Full Feature flips, link changes and
    // clicks, and after each one exactly the shown page's button must be checked.
    window = makeWindow();
    const auto checkedButtons = [this] {
        QStringList names;
        for (const char *name : {"toolButton_reg", "toolButton_rf", "toolButton_dl"}) {
            if (button(name)->isChecked())
                names << name;
        }
        return names;
    };
    const auto buttonOfShownPage = [this] {
        QWidget *shown = shownPage();
        // Anything but the register or RF page maps to download. A null shownPage is caught first,
        // at the QVERIFY2 below.
        return QString(shown == window->registerWorkPage() ? "toolButton_reg"
                       : shown == window->rfTestWorkPage() ? "toolButton_rf"
                                                           : "toolButton_dl");
    };
    const QStringList steps = {"Full Feature",  "toolButton_reg", "Full Feature", "Full Feature",   "actionUSB_U",
                               "toolButton_rf", "Full Feature",   "Full Feature", "toolButton_reg", "actionUART_A",
                               "Full Feature",  "Full Feature",   "toolButton_dl"};
    for (const QString &step : steps) {
        if (step == "Full Feature")
            triggerFullFeature({accessPassword});
        else if (step.startsWith("action"))
            action(qPrintable(step))->trigger();
        else
            button(qPrintable(step))->click();
        QVERIFY2(shownPage(), qPrintable(step));
        QCOMPARE(checkedButtons(), QStringList{buttonOfShownPage()});
    }
}

void TestMainWindowPages::greyedEntriesSayWhatTheyNeed()
{
    const QString fullFeatureTip = "Needs Full Feature (File > Full Feature).";
    window = makeWindow();
    // Menus hide their actions' tooltips unless told to show them, so these tips would never be
    // seen otherwise.
    QVERIFY(window->findChild<QMenu *>("menuPort_P")->toolTipsVisible());
    QCOMPARE(action("actionUSB_U")->toolTip(), fullFeatureTip);
    QCOMPARE(action("actionUART_A")->toolTip(), fullFeatureTip);

    triggerFullFeature({accessPassword});
    QVERIFY(action("actionUSB_U")->toolTip() != fullFeatureTip);
    QVERIFY(action("actionUART_A")->toolTip() != fullFeatureTip);
    struct Row
    {
        const char *mode;
        const char *rfTip;
        const char *dlTip;
    };
    // An empty tip means the button is usable in that mode and carries no explanation.
    const Row rows[] = {
        {"actionUSB_U", "", "DOWNLOAD needs the SPI link (Port > SPI)."},
        {"actionUART_A", "RF_TEST needs the USB link (Port > USB).", "DOWNLOAD needs the SPI link (Port > SPI)."},
        {"actionSPI_S", "RF_TEST needs the USB link (Port > USB).", ""},
    };
    for (const Row &row : rows) {
        action(row.mode)->trigger();
        QCOMPARE(button("toolButton_rf")->toolTip(), QString(row.rfTip));
        QCOMPARE(button("toolButton_dl")->toolTip(), QString(row.dlTip));
        QCOMPARE(button("toolButton_reg")->toolTip(), QString());
    }
}

void TestMainWindowPages::settingsRoundTripThroughIniFile()
{
    const QString digest = AccessPassword::digestFor("Sesame");
    writeSettings({
        {"STALE/key", 1},
        {"MAIN_SETTING/full feature", true},
        {"MAIN_SETTING/access password", digest},
        {"SERIAL_PROPERTY/baudRate", 57600},
        {"SERIAL_PROPERTY/dataBits", 7},
        {"HID_ASSIT_PROPERTY/download file", "/data/images/app.bin"},
        {"RF_SETTINGS/channel", "42"},
        {"RF_SETTINGS/continuous tx no ack", true},
    });
    {
        QSettings store(settingsPath, QSettings::IniFormat);
        store.beginGroup("REG_SETTINGS");
        // QSettings stores array entries from index 1 ("REG/1", "REG/2") along with REG/size,
        // which is why the second file is read back under REG/2.
        store.beginWriteArray("REG");
        const QStringList files{anaFile, dig8File};
        for (int i = 0; i < files.size(); ++i) {
            store.setArrayIndex(i);
            store.setValue("regName", QString("tab %1").arg(i + 1));
            store.setValue("regFile", files.at(i));
            store.setValue("regIndex", 1);
        }
        store.endArray();
        // Active index 1 makes the second tab current on load.
        store.setValue("active", 1);
        store.endGroup();
    }

    window = makeWindow();
    QVERIFY(window->isFullFeature());
    QCOMPARE(comboText("comboBox_BaudRate"), QString("57600"));
    QCOMPARE(comboText("comboBox_DataBits"), QString("7"));
    QTabBarPlus *tabs = window->registerWorkPage()->tabBar();
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), QString("tab 1"));
    QCOMPARE(tabs->currentIndex(), 1);
    QCOMPARE(window->downloadWorkPage()->findChild<QLineEdit *>("QLineEdit_downFile")->text(),
             QString("/data/images/app.bin"));
    QCOMPARE(window->rfTestWorkPage()->findChild<QLineEdit *>("lineEdit_channel")->text(), QString("42"));
    QVERIFY(window->rfTestWorkPage()->findChild<QAbstractButton *>("radioButton_continuous_txnoack")->isChecked());
    window->close();
    window.reset();

    QFile first(settingsPath);
    QVERIFY(first.open(QIODevice::ReadOnly));
    // The bytes of the first save are kept to compare with a second round.
    const QByteArray firstSave = first.readAll();
    first.close();
    // Only the digest is written; the clear-text password never appears in the file.
    QVERIFY(!firstSave.contains("Sesame"));
    QSettings saved(settingsPath, QSettings::IniFormat);
    QCOMPARE(saved.childGroups(), (QStringList{"HID_ASSIT_PROPERTY", "MAIN_SETTING", "RECORDS", "REG_SETTINGS",
                                               "RF_SETTINGS", "SERIAL_PROPERTY"}));
    QCOMPARE(saved.value("MAIN_SETTING/access password").toString(), digest);
    QCOMPARE(saved.value("RF_SETTINGS/channel").toString(), QString("42"));
    QCOMPARE(saved.value("REG_SETTINGS/REG/size").toInt(), 2);
    QCOMPARE(saved.value("REG_SETTINGS/REG/2/regFile").toString(), dig8File);
    QCOMPARE(saved.value("REG_SETTINGS/active").toInt(), 1);

    // Read back into a new window and written again: the same file.
    window = makeWindow();
    QCOMPARE(window->registerWorkPage()->tabBar()->tabText(1), QString("tab 2"));
    QCOMPARE(window->rfTestWorkPage()->findChild<QLineEdit *>("lineEdit_channel")->text(), QString("42"));
    QCOMPARE(comboText("comboBox_BaudRate"), QString("57600"));
    window->close();
    window.reset();
    QFile second(settingsPath);
    QVERIFY(second.open(QIODevice::ReadOnly));
    // Loading this file and saving it again must give the same bytes, so reading and writing the
    // settings undo each other.
    QCOMPARE(second.readAll(), firstSave);
}

QTEST_MAIN(TestMainWindowPages)
#include "tst_mainwindowpages.moc"

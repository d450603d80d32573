// SPDX-License-Identifier: Apache-2.0
// The work pages across link changes, in the main window with every
// simulated adapter and a serial target: the page that shows stays and
// fills the work area, and what its new link cannot do is refused with a
// message naming the link it needs, sends nothing and changes no result.
#include "support/EveryLinkBench.h"
#include "support/ModalDialogAnswerer.h"

#include "app/MainWindow.h"
#include "download/QHID_Download.h"
#include "link/QHID_Basic_Class.h"
#include "regs/QTabBarPlus.h"
#include "regs/QTabWidgetPlus.h"
#include "rftest/RF_Test.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
const char *modeAction(const QString &mode)
{
    // Any text other than USB or SPI, UART included, gives the UART action.
    return mode == "USB" ? "actionUSB_U" : mode == "SPI" ? "actionSPI_S" : "actionUART_A";
}

// Where each page is offered: its navigation button and a mode it is enabled in.
struct PagePlace
{
    const char *button;
    // A mode in which the page's button is enabled, used to reach the page before the link is
    // switched.
    const char *homeMode;
};

PagePlace placeOf(const QString &page)
{
    // Any page name other than REG_ASST or RF_TEST falls through to the download page's place.
    if (page == "REG_ASST")
        return {"toolButton_reg", "UART"};
    if (page == "RF_TEST")
        return {"toolButton_rf", "USB"};
    return {"toolButton_dl", "SPI"};
}

// Every result a page shows apart from its log: check marks, field texts,
// progress, which buttons are enabled.
QStringList shownState(QWidget *page)
{
    // Each entry carries the widget's objectName, so a differing before/after list names the
    // widget that changed; entries follow findChildren order on the same page.
    QStringList state;
    for (QCheckBox *box : page->findChildren<QCheckBox *>())
        state << QString("%1 checked %2").arg(box->objectName()).arg(box->isChecked());
    for (QLineEdit *edit : page->findChildren<QLineEdit *>())
        state << QString("%1 text %2").arg(edit->objectName(), edit->text());
    // Progress bars record both visibility and value.
    for (QProgressBar *bar : page->findChildren<QProgressBar *>())
        state << QString("%1 %2 %3").arg(bar->objectName()).arg(bar->isVisible()).arg(bar->value());
    // QAbstractButton also matches the check boxes, so they appear once more here with their
    // enabled state.
    for (QAbstractButton *button : page->findChildren<QAbstractButton *>())
        state << QString("%1 enabled %2").arg(button->objectName()).arg(button->isEnabled());
    return state;
}

QString lastLogLine(QWidget *page)
{
    // Empty lines are skipped so a trailing newline does not hide the last message; the page must
    // have a plainTextEdit_log, and an empty log gives an empty string.
    const QStringList lines =
        page->findChild<QPlainTextEdit *>("plainTextEdit_log")->toPlainText().split('\n', Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last().trimmed();
}
} // namespace

// Every test runs on a shown, active window with all links started and two register tabs open.
class TestPageLinkGuard : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void linkChangeKeepsPageFillingArea_data();
    void linkChangeKeepsPageFillingArea();
    void wrongLinkActionSendsNothing_data();
    void wrongLinkActionSendsNothing();

private:
    void showPageIn(const QString &page, const QString &mode);
    QWidget *pageWidget(const QString &page) const;

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<EveryLinkBench> links;
    // Declared last but reset first in cleanup, before the links and the settings directory.
    std::unique_ptr<MainWindow> window;
};

void TestPageLinkGuard::initTestCase()
{
    // Test mode points QStandardPaths at test locations, away from the user's own folders.
    QStandardPaths::setTestModeEnabled(true);
}

void TestPageLinkGuard::init()
{
    // A fresh directory for each test function gives each window its own settings file.
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    links = std::make_unique<EveryLinkBench>();
    // The links must be running before their serial port path can be stored.
    QVERIFY(links->start());
    const QString settingsPath = dir->filePath("Tarnlink.ini");
    {
        // The inner scope writes the file out before the window reads it.
        QSettings settings(settingsPath, QSettings::IniFormat);
        settings.setValue("MAIN_SETTING/full feature", true);
        settings.setValue("SERIAL_PROPERTY/portName", links->serialPortPath());
    }
    // The window is given this settings file explicitly rather than its default path.
    window = std::make_unique<MainWindow>(settingsPath);
    window->show();
    QApplication::setActiveWindow(window.get());
    // Fails the test if the window never becomes active.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // Open register tabs: the workspace reopens them on every link change,
    // which is what pulled the page that shows out of its maximized state.
    window->registerWorkPage()->tabBar()->addPushButtonClicked(REG_FIXTURES "/rf_ana_bank.ini");
    window->registerWorkPage()->tabBar()->addPushButtonClicked(REG_FIXTURES "/rf_dig_8bit.ini");
    // Two tabs show both fixture files were loaded.
    QCOMPARE(window->registerWorkPage()->tabBar()->count(), 2);
}

void TestPageLinkGuard::cleanup()
{
    // The window goes before the links it may have open; the directory holding its settings file
    // goes last.
    window.reset();
    links.reset();
    dir.reset();
}

QWidget *TestPageLinkGuard::pageWidget(const QString &page) const
{
    if (page == "REG_ASST")
        return window->registerWorkPage();
    if (page == "RF_TEST")
        return window->rfTestWorkPage();
    // As in placeOf, anything but REG_ASST or RF_TEST means the download page.
    return window->downloadWorkPage();
}

void TestPageLinkGuard::showPageIn(const QString &page, const QString &mode)
{
    // The page is reached in its home mode first, since click() on a disabled button does nothing.
    window->findChild<QAction *>(modeAction(placeOf(page).homeMode))->trigger();
    window->findChild<QToolButton *>(placeOf(page).button)->click();
    QVERIFY(pageWidget(page)->isVisible());
    // Then the link under test is chosen while the page is showing.
    window->findChild<QAction *>(modeAction(mode))->trigger();
    // Modes map to USB 0, SPI 1, UART 2; e.g. showPageIn("RF_TEST", "SPI") enters USB, clicks
    // toolButton_rf, switches to SPI and expects 1.
    QCOMPARE(window->currentLinkMode(), mode == "USB" ? 0 : mode == "SPI" ? 1 : 2);
}

void TestPageLinkGuard::linkChangeKeepsPageFillingArea_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("mode");
    // Nine rows: each page with each mode, the page's own home mode among them.
    for (const QString page : {"REG_ASST", "RF_TEST", "DOWNLOAD"}) {
        for (const QString mode : {"USB", "SPI", "UART"})
            QTest::addRow("%s, then %s", qPrintable(page), qPrintable(mode)) << page << mode;
    }
}

void TestPageLinkGuard::linkChangeKeepsPageFillingArea()
{
    QFETCH(QString, page);
    QFETCH(QString, mode);
    showPageIn(page, mode);

    auto *area = window->findChild<QMdiArea *>("mdiArea");
    QWidget *shown = pageWidget(page);
    // The page sits in its own QMdiSubWindow, which must be its direct parent.
    auto *own = qobject_cast<QMdiSubWindow *>(shown->parentWidget());
    QVERIFY(own);
    QVERIFY(shown->isVisible());
    QCOMPARE(area->activeSubWindow(), own);
    // Maximized and with the viewport's rectangle as geometry: the page fills the whole work area.
    QVERIFY(own->isMaximized());
    QCOMPARE(own->geometry(), area->viewport()->rect());
    // Every other sub window must be hidden; a failure names the class of the widget still
    // showing.
    for (QMdiSubWindow *sw : area->subWindowList()) {
        if (sw != own)
            QVERIFY2(!sw->isVisible(), sw->widget()->metaObject()->className());
    }
    // The button of the page is the one checked, greyed or not.
    const QString buttonName = placeOf(page).button;
    // Exactly one navigation button is checked, the page's own, whether or not the new link left
    // it enabled.
    for (QToolButton *button : window->navigationButtons())
        QCOMPARE(button->isChecked(), button->objectName() == buttonName);
}

void TestPageLinkGuard::wrongLinkActionSendsNothing_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("otpTicked");
    QTest::addColumn<QString>("refusal");

    struct Action
    {
        const char *button;
        const char *name;
        bool otp;
    };
    // otp is the wanted state of checkBox_otpDownload; pushButton_down appears twice, refused as
    // the OTP download when ticked and as the flash download when not.
    const Action downloadActions[] = {
        {"pushButton_crcCheck", "The CRC check", true},   {"pushButton_mbistCheck", "The Mbist check", true},
        {"pushButton_debug_regWrite", "REG Write", true}, {"pushButton_debug_regRead", "REG Read", true},
        {"pushButton_debug_otpWrite", "OTP Write", true}, {"pushButton_debug_otpRead", "OTP Read", true},
        {"pushButton_down", "The OTP download", true},    {"pushButton_down", "The flash download", false},
    };
    // Download actions need SPI, so they are tried on the two other links, USB and UART.
    for (const QString mode : {"USB", "UART"}) {
        for (const Action &action : downloadActions)
            QTest::addRow("DOWNLOAD on %s: %s", qPrintable(mode), action.name)
                << "DOWNLOAD" << mode << action.button << action.otp
                << QString("%1 needs the SPI link (Port > SPI); the link in use is the %2 link. Nothing was sent.")
                       .arg(action.name, mode);
    }
    // These RF actions need USB, so SPI and UART are tried.
    const Action rfUsbOnly[] = {{"pushButton_updatePara", "Update", false},
                                {"pushButton_continuous_test", "The continuous test", false}};
    for (const QString mode : {"SPI", "UART"}) {
        for (const Action &action : rfUsbOnly)
            QTest::addRow("RF_TEST on %s: %s", qPrintable(mode), action.name)
                << "RF_TEST" << mode << action.button << false
                << QString("%1 needs the USB link (Port > USB); the link in use is the %2 link. Nothing was sent.")
                       .arg(action.name, mode);
    }
    // KMOD accepts USB or UART, so only SPI is refused; the button name uses the lower-case rate,
    // e.g. 2M gives pushButton_kmod_2m.
    for (const char *rate : {"2M", "1M"})
        QTest::addRow("RF_TEST on SPI: KMOD %s", rate)
            << "RF_TEST"
            << "SPI" << QString("pushButton_kmod_%1").arg(QString(rate).toLower()) << false
            << QString("KMOD %1 needs the USB or UART link (Port > USB or UART); the link in use is the SPI "
                       "link. Nothing was sent.")
                   .arg(rate);
}

void TestPageLinkGuard::wrongLinkActionSendsNothing()
{
    QFETCH(QString, page);
    QFETCH(QString, mode);
    QFETCH(QString, button);
    QFETCH(bool, otpTicked);
    QFETCH(QString, refusal);
    showPageIn(page, mode);
    QWidget *shown = pageWidget(page);
    QVERIFY(shown->isVisible());

    // Results the wrong device could overwrite: some ticked, some not.
    if (page == "DOWNLOAD") {
        auto *otp = shown->findChild<QCheckBox *>("checkBox_otpDownload");
        // click() also emits clicked, so handlers bound to a user's click run, unlike setChecked.
        if (otp->isChecked() != otpTicked)
            otp->click();
        // Set directly, with no click; the refused action must leave them exactly as they are.
        shown->findChild<QCheckBox *>("checkBox_crcDone")->setChecked(true);
        shown->findChild<QCheckBox *>("checkBox_crcPass")->setChecked(true);
        shown->findChild<QCheckBox *>("checkBox_mbistFail")->setChecked(true);
        shown->findChild<QLineEdit *>("lineEdit_debug_regVal")->setText("0x5a");
    }
    // The notice above the form names the link the page needs.
    QVERIFY(shown->findChild<QWidget *>("label_linkNeeded")->isVisible());

    // State and traffic count are taken just before the click, so anything the click changes shows
    // up.
    const QStringList stateBefore = shownState(shown);
    const size_t trafficBefore = links->sentCount();
    // Answers each modal box with Yes and records its text, so a refusal box cannot block the
    // click and a confirmation prompt would not stop the action either.
    ModalDialogAnswerer boxes(QMessageBox::Yes);
    shown->findChild<QAbstractButton *>(button)->click();

    // Exactly one box, with the exact refusal text.
    QCOMPARE(boxes.texts, QStringList{refusal});
    // The count is unchanged, so nothing was sent on any link.
    QCOMPARE(links->sentCount(), trafficBefore);
    QCOMPARE(shownState(shown), stateBefore);
    // A refused action must not leave the device busy.
    QVERIFY(!window->currentDevice()->isBusy());
    // The log's last line ends with the same refusal; a failure prints the line actually seen.
    QVERIFY2(lastLogLine(shown).endsWith(refusal), qPrintable(lastLogLine(shown)));
}

QTEST_MAIN(TestPageLinkGuard)
#include "tst_pagelinkguard.moc"

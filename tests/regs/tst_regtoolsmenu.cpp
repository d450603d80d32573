// SPDX-License-Identifier: Apache-2.0
// The register tools menu on a page's bank, with real widgets and the
// simulated chip: compare with a dump and follow the values, take the dump
// as pending values, export, undo through the action, and a watch that
// stops when the page hides.
#include "support/RegPageFixture.h"
#include "link/QHID_SPI_Class.h"
#include "regs/RegBank.h"
#include "regs/RegToolsMenu.h"
#include "sim/SimBench.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace {
const QString dig8File = QStringLiteral(REG_FIXTURES "/rf_dig_8bit.ini");
// DigType is the register-type number passed to the simulated chip's reg8 and setReg8 for this
// bank's registers.
constexpr int DigType = 2;
// WaitMs is the longest any signal wait may take before the test fails.
constexpr int WaitMs = 10000;
} // namespace

class TestRegToolsMenu : public RegPageFixture
{
    Q_OBJECT

    std::unique_ptr<RegBank> bank;
    // selection is what the menu's callback returns, read each time the menu asks; tests set it
    // before watching.
    QVector<int> selection;

    RegToolsMenu *makeMenu()
    {
        // The menu is parented to page, so page.reset() destroys it. The lambda captures this, so
        // later changes to selection reach the menu.
        return new RegToolsMenu(page.get(), *bank, [this] { return selection; });
    }

private slots:
    // QSignalSpy can only record QVector<int> arguments once the type is registered.
    void initTestCase() { qRegisterMetaType<QVector<int>>(); }

    void init()
    {
        startBench();
        // The bridge must be plugged in before the SPI link is opened on it.
        bench->plugBridge();
        auto spi = std::make_unique<QHID_SPI_Class>();
        spi->setNotifyWindow(NativeWindowHandle(0x1234));
        QVERIFY(openLink(std::move(spi)));
        page = std::make_unique<QWidget>();
        bank = std::make_unique<RegBank>(dig8File);
        bank->setDevice(link.get());
        // Chip values start as MODE_CTRL 0x61 and TX_PWR 0x10; the compare, history and watch
        // expectations below rest on these.
        bench->chip().setReg8(DigType, 0x20, 0x61);
        bench->chip().setReg8(DigType, 0x22, 0x10);
        selection.clear();
    }

    void cleanup()
    {
        // The menu on the page works on the bank: the page goes first.
        page.reset();
        bank.reset();
        // The bench goes last, after the link's users are gone.
        endBench();
    }

    void actionsInTheMenu()
    {
        RegToolsMenu *tools = makeMenu();
        QMenu menu;
        menu.addAction("existing");
        tools->addTo(&menu);
        QStringList texts;
        for (QAction *action : menu.actions())
            texts << action->text();
        // addTo puts a separator, the empty text, after the menu's existing actions and then
        // appends its own.
        QCOMPARE(texts, (QStringList{"existing", "", "Compare with dump...", "Load dump values as pending",
                                     "Export values...", "watch", "Undo", "Write history..."}));
        // Undo needs write history, and loading the dump needs a compared dump, so both start
        // disabled.
        QVERIFY(!tools->undoAction()->isEnabled());
        QVERIFY(!tools->loadDumpAction()->isEnabled());
        QVERIFY(tools->watchAction()->isCheckable());
    }

    // The marks follow the page's values: a read that brings the chip's
    // value equal to the dump's clears its mark; loading the dump clears
    // all, writes nothing and leaves the values pending.
    void compareThenLoadAsPending()
    {
        RegToolsMenu *tools = makeMenu();
        QSignalSpy compared(tools, &RegToolsMenu::compared);
        // The dump gives each register by name with a hex value that has no prefix.
        QVERIFY(tools->compareWith(file("dump.txt", "MODE_CTRL,61\nTX_PWR,10\n")));
        QCOMPARE(compared.size(), 1);
        // Defaults: MODE_CTRL 0x61 equals, TX_PWR 0x5f differs.
        QCOMPARE(tools->differences().size(), 1);
        QCOMPARE(tools->differences().first().row, 2);
        // Dump values are keyed by bank row: MODE_CTRL is row 0 and TX_PWR is row 2.
        QCOMPARE(tools->dumpValues(), (RegValueMap{{0, 0x61}, {2, 0x10}}));
        QVERIFY(tools->loadDumpAction()->isEnabled());

        // The read brings the chip's 0x10 into row 2, which equals the dump, so the mark clears.
        QVERIFY(bank->readRow(2));
        QVERIFY(tools->differences().isEmpty());
        // The chip's MODE_CTRL becomes 0x01; after the read, row 0 differs from the dump's 0x61.
        bench->chip().setReg8(DigType, 0x20, 0x01);
        QVERIFY(bank->readRow(0));
        QCOMPARE(tools->differences().size(), 1);
        QCOMPARE(tools->differences().first().row, 0);

        tools->loadDumpAction()->trigger();
        QVERIFY(tools->differences().isEmpty());
        QCOMPARE(bank->record(0)->current, 0x61u);
        QVERIFY(bank->isNotWritten(0));
        // Loading only sets pending values: the chip still holds 0x01.
        QCOMPARE(bench->chip().reg8(DigType, 0x20), uint8_t(0x01));
    }

    void exportByPath_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("c header") << "bank.h" << QByteArray("/* Register values of rf_dig_8bit.ini");
        // The extension is matched without regard to case, so ".JSON" is JSON.
        QTest::newRow("json") << "bank.JSON" << QByteArray("{");
        QTest::newRow("csv") << "bank.csv" << QByteArray("register,address,value,");
    }

    void exportByPath()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, start);
        RegToolsMenu *tools = makeMenu();
        const QString path = dir.filePath(name);
        const std::optional<RegExport::Format> format = RegToolsMenu::formatOfPath(path);
        QVERIFY(format);
        QVERIFY(tools->exportTo(path, *format));
        QFile exported(path);
        QVERIFY(exported.open(QIODevice::ReadOnly));
        QVERIFY(exported.readAll().startsWith(start));
        // An extension with no known format gives no value.
        QVERIFY(!RegToolsMenu::formatOfPath(dir.filePath("bank.txt")));
    }

    void undoAction()
    {
        RegToolsMenu *tools = makeMenu();
        QVERIFY(bank->readRow(2));
        // Together with the read, the two writes leave two history rows: 0x10 to 0x33, then 0x33
        // to 0x44.
        QVERIFY(bank->writeValue(2, 0x33));
        QVERIFY(bank->writeValue(2, 0x44));
        tools->historyAction()->trigger();
        const QTableWidget *table = page->findChild<QTableWidget *>();
        QVERIFY(table);
        QCOMPARE(table->rowCount(), 2);
        // Newest first.
        QCOMPARE(table->item(0, 1)->text(), QString("TX_PWR (0x22)"));
        QCOMPARE(table->item(0, 2)->text(), QString("33"));
        QCOMPARE(table->item(0, 3)->text(), QString("44"));
        QCOMPARE(table->item(1, 2)->text(), QString("10"));
        QVERIFY(tools->undoAction()->isEnabled());
        // Undo writes back the older value of the newest entry, 0x33. Its tooltip then names the
        // next undo, back to 0x10.
        tools->undoAction()->trigger();
        QCOMPARE(bench->chip().reg8(DigType, 0x22), uint8_t(0x33));
        QCOMPARE(tools->undoAction()->toolTip(), QString("Write 0x10 back to TX_PWR"));
        tools->undoAction()->trigger();
        QCOMPARE(bench->chip().reg8(DigType, 0x22), uint8_t(0x10));
        // Once both entries are undone, nothing is left and the action turns off.
        QVERIFY(!tools->undoAction()->isEnabled());
    }

    void watchReportsAndStopsWhenThePageHides()
    {
        RegToolsMenu *tools = makeMenu();
        // A 10 ms interval keeps the waits short.
        tools->setWatchInterval(10);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        tools->watchAction()->trigger(); // nothing selected: nothing to watch
        QVERIFY(!tools->isWatching());
        QVERIFY(!tools->watchAction()->isChecked());

        selection = {2};
        QSignalSpy changes(tools, &RegToolsMenu::watchedChange);
        QSignalSpy stopped(tools, &RegToolsMenu::watchStopped);
        QSignalSpy started(tools, &RegToolsMenu::watchStarted);
        tools->watchAction()->trigger();
        QVERIFY(tools->isWatching());
        QVERIFY(started.wait(WaitMs));
        // In started, argument 1 is the register's first value, 0x10.
        QCOMPARE(started.first().at(1).value<quint32>(), 0x10u);
        bench->chip().setReg8(DigType, 0x22, 0x11);
        QVERIFY(changes.wait(WaitMs));
        QCOMPARE(changes.first().at(0).toInt(), 2);
        // In watchedChange, argument 0 is the bank row and argument 2 is the new value.
        QCOMPARE(changes.first().at(2).value<quint32>(), 0x11u);
        page->hide();
        // Hiding the page stops the watch at once, so stopped is counted without waiting.
        QCOMPARE(stopped.size(), 1);
        QVERIFY(!tools->isWatching());
        QVERIFY(!tools->watchAction()->isChecked());
        // The watch must not leave the link marked busy after it stops.
        QVERIFY(!link->isBusy());
    }

    void watchStopsOnLinkChange()
    {
        RegToolsMenu *tools = makeMenu();
        selection = {0};
        // setWatching starts the watch without the action and still checks the action.
        tools->setWatching(true);
        QVERIFY(tools->isWatching());
        QVERIFY(tools->watchAction()->isChecked());
        QHID_SPI_Class other;
        // Giving the bank another device stops the watch and unchecks the action.
        bank->setDevice(&other);
        QVERIFY(!tools->isWatching());
        QVERIFY(!tools->watchAction()->isChecked());
    }
};

QTEST_MAIN(TestRegToolsMenu)
#include "tst_regtoolsmenu.moc"

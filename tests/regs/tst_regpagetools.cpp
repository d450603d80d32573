// SPDX-License-Identifier: Apache-2.0
// The register tools on a real page with the simulated chip: the list marks
// what differs from a compared dump and the field table shows the dump's
// values, the dump taken as pending values and written with Ws, the watch
// highlighting the fields the chip changed, undo of a page write and the
// history popup, and hex texts of the file shown in one case.
#include "support/RegPageFixture.h"
#include "link/QHID_USB_Class.h"
#include "regs/QBinLineEdit.h"
#include "regs/QRegWidget.h"
#include "regs/QRegWidget8.h"
#include "regs/RegBank.h"
#include "regs/RegListDelegate.h"
#include "sim/SimBench.h"

#include <QAction>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// Register description files used as fixtures; the 8-bit one is opened only by the context-menu
// case.
const QString anaFile = QStringLiteral(REG_FIXTURES "/rf_ana_bank.ini");
const QString dig8File = QStringLiteral(REG_FIXTURES "/rf_dig_8bit.ini");
// TX_CFG (row 0, 0x10) defaults to a000003f, RX_CFG (row 2, 0x12) to abcd0000.
const QByteArray dump = "TX_CFG,12000002\nRX_CFG,abcd0000\n";
// List rows of the two dumped registers; row 1 lies between them and is not in the dump.
constexpr int TxCfg = 0;
constexpr int RxCfg = 2;
// Upper bound for every polled wait, in milliseconds; it is far above the highlight's one second,
// so a slow run still passes.
constexpr int WaitMs = 5000;

// Starts its clock when the box's watch highlight comes on: the highlight's
// second counts from there, not from whenever the test next looks.
class FlashStart : public QObject
{
public:
    // The filter watches events only and never takes ownership of the box it is installed on.
    explicit FlashStart(QObject *box) { box->installEventFilter(this); }
    // Stays invalid until the first highlight, so the test can ask whether the highlight was ever
    // seen.
    QElapsedTimer clock;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only the first property change that finds changedByWatch set starts the clock; later
        // changes, including the one that clears it, leave the start time alone.
        if (event->type() == QEvent::DynamicPropertyChange && !clock.isValid()
            && watched->property("changedByWatch").toBool())
            clock.start();
        // Always false, so the box still receives and handles every event.
        return false;
    }
};
} // namespace

// Each case runs on a fresh simulated bench with a USB adapter and an open link, and then shows
// one register page.
class TestRegPageTools : public RegPageFixture
{
    Q_OBJECT

    void openPage(const QString &path) { showPage<QRegWidget>(path, QSize(900, 560)); }
    // The fixture keeps the page as a plain widget; every case opens it through openPage, so the
    // cast holds.
    QRegWidget *regs() const { return static_cast<QRegWidget *>(page.get()); }

    // Empty when the row matches the dump or no comparison is running; the cases test only for
    // empty or not.
    QString diffMark(int row) const { return list()->item(row)->data(RegListDelegate::DiffRole).toString(); }

    // Finds a context-menu command by its exact text, spaces included; "Read  selected
    // register(s)" has two.
    QAction *action(const QString &text) const
    {
        for (QAction *candidate : regs()->contextMenu()->actions()) {
            if (candidate->text() == text)
                return candidate;
        }
        // qFatal ends the whole run, so a renamed command fails loudly, and the return below is
        // never reached.
        qFatal("no action %s", qPrintable(text));
        return nullptr;
    }

    void select(const QVector<int> &rows)
    {
        // The current row is set first, so it is the row the page shows; the loop then adds the
        // other rows to the selection.
        list()->setCurrentRow(rows.first());
        for (int row : rows)
            list()->item(row)->setSelected(true);
    }

    void compareWithDump()
    {
        // Queues the path the next file dialog will answer with, so triggering the command needs
        // no user input.
        dialogs->fileAnswers << file("dump.txt", dump);
        action("Compare with dump...")->trigger();
        // Stop comparing becomes enabled only while a comparison runs, so this shows the dump was
        // taken.
        QVERIFY(action("Stop comparing")->isEnabled());
    }

private slots:
    // Registered once for the whole run, before any case, so signals carrying QVector<int> can be
    // queued or spied.
    void initTestCase() { qRegisterMetaType<QVector<int>>(); }

    // Order matters: the bench must run and the adapter be plugged before the link opens on it.
    void init()
    {
        QVERIFY(dir.isValid());
        startBench();
        bench->plugUsbAdapter();
        // A new answerer for each case, so answers and recorded dialog texts never carry over from
        // an earlier case.
        dialogs = std::make_unique<ModalDialogAnswerer>();
        QVERIFY(openLink(std::make_unique<QHID_USB_Class>()));
    }

    void cleanup() { endBench(); }

    // Both page widths: the page's own four commands keep their places,
    // the tools follow.
    void toolsInTheContextMenu_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("32-bit page") << anaFile;
        QTest::newRow("8-bit page") << dig8File;
    }

    // The page is built directly, with no shown window and no link; the unique_ptr deletes it when
    // the case ends.
    void toolsInTheContextMenu()
    {
        QFETCH(QString, path);
        std::unique_ptr<QWidget> widget;
        QMenu *menu = nullptr;
        if (path == dig8File) {
            auto *regs = new QRegWidget8(path);
            menu = regs->contextMenu();
            widget.reset(regs);
        } else {
            auto *regs = new QRegWidget(path);
            menu = regs->contextMenu();
            widget.reset(regs);
        }
        QStringList texts;
        for (QAction *item : menu->actions())
            texts << item->text();
        // The empty text is the separator between the page's own commands and the tools.
        QCOMPARE(texts, (QStringList{"Read  selected register(s)", "Write selected register(s)", "Read  all registers",
                                     "Write all registers", "", "Compare with dump...", "Load dump values as pending",
                                     "Export values...", "watch", "Undo", "Write history...", "Stop comparing"}));
    }

    // The mark, the dump column and the tool tip follow a write; stopping
    // the comparison takes them away.
    void diffMarksFollowAWrite()
    {
        openPage(anaFile);
        // Four columns before any comparison; the dump column is added only while one runs.
        QCOMPARE(table()->columnCount(), 4);
        compareWithDump();
        // TX_CFG differs, with dump 0x12000002 against the page's 0xa000003f; RX_CFG's dump equals
        // its default abcd0000.
        QVERIFY(!diffMark(TxCfg).isEmpty());
        QVERIFY(diffMark(RxCfg).isEmpty());
        QVERIFY(diffMark(1).isEmpty()); // not in the dump
        QVERIFY(list()->item(TxCfg)->toolTip().contains("dump 0x12000002, page 0xa000003f"));

        list()->setCurrentRow(TxCfg);
        QCOMPARE(table()->columnCount(), 5);
        QCOMPARE(table()->horizontalHeaderItem(4)->text(), QStringLiteral("DUMP(HEX)"));
        // Logically last but moved to visual place 3, next to the value column.
        QCOMPARE(table()->horizontalHeader()->visualIndex(4), 3); // beside the value
        // The field in row 2 holds the top byte: 12 from the dump, shown bold because it differs
        // from the page.
        QCOMPARE(table()->item(2, 4)->text(), QStringLiteral("12"));
        QCOMPARE(table()->item(1, 4)->text(), QStringLiteral("1"));
        QVERIFY(table()->item(2, 4)->font().bold());

        // Writes to the chip at once, as the next line checks; the value now equals the dump, so
        // mark, tool tip and bold go.
        regs()->updateFieldsFromValue(0x12000002);
        QCOMPARE(bench->chip().reg32(0x10), 0x12000002u);
        QVERIFY(diffMark(TxCfg).isEmpty());
        QVERIFY(!list()->item(TxCfg)->toolTip().contains("dump"));
        QVERIFY(!table()->item(2, 4)->font().bold());
        // 0x13000002 differs from the dump only in the top byte, so the mark and the bold on row 2
        // come back.
        regs()->updateFieldsFromValue(0x13000002);
        QVERIFY(!diffMark(TxCfg).isEmpty());
        QVERIFY(table()->item(2, 4)->font().bold());

        action("Stop comparing")->trigger();
        QVERIFY(diffMark(TxCfg).isEmpty());
        QCOMPARE(table()->columnCount(), 4);
        QVERIFY(!action("Stop comparing")->isEnabled());
    }

    void loadAsPendingThenWsWritesIt()
    {
        // The chip value is set before the page opens, so a write that never happened would show
        // as a chip still holding 0x55.
        bench->chip().setReg32(0x10, 0x55);
        openPage(anaFile);
        compareWithDump();
        select({TxCfg, RxCfg});
        action("Load dump values as pending")->trigger();
        // Loading only sets pending values: the chip keeps 0x55 until a write.
        QCOMPARE(bench->chip().reg32(0x10), 0x55u);
        // The pending value now equals the dump, so there is no difference left to mark.
        QVERIFY(diffMark(TxCfg).isEmpty());
        QCOMPARE(list()->item(TxCfg)->data(RegListDelegate::TagRole).toString(), QStringLiteral("not written"));
        QCOMPARE(box(2)->text(), QStringLiteral("12")); // the shown register follows at once

        // Ws writes both selected rows, then clears the not-written tag.
        QTest::mouseClick(child<QPushButton>("writeRegsPushButton"), Qt::LeftButton);
        QCOMPARE(bench->chip().reg32(0x10), 0x12000002u);
        QCOMPARE(bench->chip().reg32(0x12), 0xabcd0000u);
        QVERIFY(list()->item(TxCfg)->data(RegListDelegate::TagRole).toString().isEmpty());
        QVERIFY(dialogs->texts.isEmpty());
    }

    // Only the field the chip changed lights up, for about a second; the
    // page shows the chip's value.
    void watchHighlightsWhatTheChipChanged()
    {
        // The page's first watch read must show 20 in box 2 before the change below.
        bench->chip().setReg32(0x10, 0x2000000B);
        openPage(anaFile);
        select({TxCfg});
        QAction *watch = action("watch");
        watch->trigger();
        QVERIFY(watch->isChecked());
        QTRY_COMPARE_WITH_TIMEOUT(box(2)->text(), QStringLiteral("20"), WaitMs);

        // Built only after box 2 shows 20, so only a highlight that comes after this point can
        // start its clock.
        const FlashStart shown(box(2));
        // Only the top byte changes, 0x20 to 0x30; the low bits 0x0B stay, so box 1 must stay
        // unlit.
        bench->chip().setReg32(0x10, 0x3000000B);
        QTRY_VERIFY_WITH_TIMEOUT(box(2)->property("changedByWatch").toBool(), WaitMs);
        QVERIFY(shown.clock.isValid());
        QCOMPARE(box(2)->text(), QStringLiteral("30"));
        QVERIFY(box(2)->styleSheet().contains("background-color"));
        QVERIFY(!box(1)->property("changedByWatch").toBool());
        QVERIFY(!box(1)->styleSheet().contains("background-color"));
        QCOMPARE(regs()->bank().record(TxCfg)->current, 0x3000000Bu);
        // A value the watch read is the chip's own, so it is not pending.
        QVERIFY(!regs()->bank().isNotWritten(TxCfg));

        QTRY_VERIFY_WITH_TIMEOUT(!box(2)->property("changedByWatch").toBool(), WaitMs);
        // 900 rather than 1000 leaves room for timer jitter around the one-second highlight.
        QVERIFY2(shown.clock.elapsed() >= 900, qPrintable(QString::number(shown.clock.elapsed())));
        QVERIFY(!box(2)->styleSheet().contains("background-color"));
        // The highlight ending does not end the watch; hiding the page below does.
        QVERIFY(watch->isChecked());

        page->hide();
        QVERIFY(!watch->isChecked());
    }

    void watchStops_data()
    {
        QTest::addColumn<bool>("jobTakesDevice");
        QTest::addColumn<QString>("logged");
        // A link change stops the watch without a log line; a job taking the device stops it with
        // one.
        QTest::newRow("link change") << false << "";
        QTest::newRow("job takes the device") << true << "Watch stopped: ";
    }

    // The toggle follows the watch; a stop the user did not ask for is logged.
    void watchStops()
    {
        QFETCH(bool, jobTakesDevice);
        QFETCH(QString, logged);
        openPage(anaFile);
        select({TxCfg});
        QAction *watch = action("watch");
        watch->trigger();
        QVERIFY(watch->isChecked());
        if (jobTakesDevice)
            link->setBusy(true);
        else
            regs()->setDevice(nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(!watch->isChecked(), WaitMs);
        // Reset in both rows so the link is never left busy for cleanup.
        link->setBusy(false);
        const QString log = child<QPlainTextEdit>("plainTextEdit_log")->toPlainText();
        QCOMPARE(log.contains("Watch stopped: "), !logged.isEmpty());
        QVERIFY(dialogs->texts.isEmpty());
    }

    // Undo is a write of the old value; the history shows the write first.
    void undoAfterAPageWrite()
    {
        // Read into the page first, so the write below records 0x11 as the old value.
        bench->chip().setReg32(0x10, 0x11);
        openPage(anaFile);
        list()->setCurrentRow(TxCfg);
        QTest::mouseClick(child<QPushButton>("readRegsPushButton"), Qt::LeftButton);
        regs()->updateFieldsFromValue(0x22);
        QCOMPARE(bench->chip().reg32(0x10), 0x22u);
        QAction *undo = action("Undo");
        QVERIFY(undo->isEnabled());

        action("Write history...")->trigger();
        QDialog *history = page->findChild<QDialog *>();
        QVERIFY(history);
        QTRY_VERIFY(history->isVisible());
        auto *entries = history->findChild<QTableWidget *>();
        QCOMPARE(entries->rowCount(), 1);
        // History columns 2 and 3 hold the old and new values as eight hex digits.
        QCOMPARE(entries->item(0, 2)->text(), QStringLiteral("00000011"));
        QCOMPARE(entries->item(0, 3)->text(), QStringLiteral("00000022"));
        history->close();

        undo->trigger();
        QCOMPARE(bench->chip().reg32(0x10), 0x11u);
        // Undo writes 0x11 back, and field 0 shows 1 again.
        QCOMPARE(box(0)->text(), QStringLiteral("1"));
        // After undoing the only write there is nothing left to undo.
        QVERIFY(!undo->isEnabled());
        QVERIFY(dialogs->texts.isEmpty());
    }

    // Hex texts of the file show in the program's lower case from the
    // start; their values stay what the file says.
    void hexCaseOfFileTexts_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("defaultText");
        QTest::addColumn<QString>("shownAddress");
        QTest::addColumn<QString>("shownDefault");
        QTest::addColumn<uint>("value");
        // Each row gives the address text and default as written in the file, the texts the page
        // must show, and the default's numeric value.
        QTest::newRow("upper digits") << "0x1A"
                                      << "A0"
                                      << "0x1a"
                                      << "a0" << 0xA0u;
        QTest::newRow("upper prefix") << "0X1B"
                                      << "0XFF"
                                      << "0x1b"
                                      << "0xff" << 0xFFu;
        // The address keeps its lower-case h suffix, while the default is shown without one.
        QTest::newRow("h suffix") << "1Ch"
                                  << "BEEFh"
                                  << "1ch"
                                  << "beef" << 0xBEEFu;
        QTest::newRow("already lower") << "0x1d"
                                       << "ab"
                                       << "0x1d"
                                       << "ab" << 0xABu;
        QTest::newRow("digits only") << "1E"
                                     << "12"
                                     << "1e"
                                     << "12" << 0x12u;
        // An upper-case suffix is no address the file's reader takes: left as written.
        QTest::newRow("upper H suffix") << "1FH"
                                        << "5"
                                        << "1FH"
                                        << "5" << 0x5u;
    }

    void hexCaseOfFileTexts()
    {
        QFETCH(QString, address);
        QFETCH(QString, defaultText);
        QFETCH(QString, shownAddress);
        QFETCH(QString, shownDefault);
        QFETCH(uint, value);
        // A one-register file whose single 16-bit field spans bits 15:0, so the default is the
        // whole register value.
        const QString text = QStringLiteral("[Register0]\nName=CASE\nType=rw\nAddr=%1\nDir=RW\nSegNumber=1\n"
                                            "Seg1=F|15:0|%2|RW|field\n")
                                 .arg(address, defaultText);
        // file() returns the path of the written text, which the page then opens.
        openPage(file("case_ana.ini", text.toLatin1()));
        list()->setCurrentRow(0);
        QCOMPARE(child<QLabel>("regAddrValLabel")->text(), shownAddress);
        QCOMPARE(box(0)->text(), shownDefault);
        // The shown case must not change the value: the editor and the bank both keep the file's
        // number.
        QCOMPARE(child<QBinLineEdit>("binHexLineEdit")->value(), value);
        QCOMPARE(regs()->bank().record(0)->current, value);
    }
};

QTEST_MAIN(TestRegPageTools)
#include "tst_regpagetools.moc"

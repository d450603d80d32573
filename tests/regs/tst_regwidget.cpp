// SPDX-License-Identifier: Apache-2.0
// Register pages of both widths on the simulated chip: what the engineer
// sees, what reaches the chip, and the boxes of failed accesses.
#include "support/ModalDialogAnswerer.h"
#include "support/RegPageFixture.h"
#include "support/FileSizeLimit.h"
#include "link/QHID_SPI_Class.h"
#include "link/QHID_USB_Class.h"
#include "regs/QBinLineEdit.h"
#include "regs/QRegWidget.h"
#include "regs/QRegWidget8.h"
#include "regs/RegBank.h"
#include "regs/RegDumpWriter.h"
#include "regs/qbinlineedit8.h"
#include "sim/SimBench.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRawFont>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QtTest>

#include <memory>

namespace {
const QString anaFile = QStringLiteral(REG_FIXTURES "/rf_ana_bank.ini");
const QString dig8File = QStringLiteral(REG_FIXTURES "/rf_dig_8bit.ini");

// Reads the whole file and decodes it with the local 8-bit encoding, so the result can be compared
// with QString literals or passed to qPrintable as the message of a failed QVERIFY2.
QString readText(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly | QIODevice::Text);
    return QString::fromLocal8Bit(file.readAll());
}

// A dump as the writer encodes it (names the local encoding cannot hold in UTF-8).
bool dumpHolds(const QString &path, const QString &text)
{
    // Compares raw bytes, not decoded text: the expected text goes through RegDumpWriter::encoded,
    // the same encoding the writer uses, and a file that cannot be opened counts as a mismatch.
    QFile file(path);
    return file.open(QIODevice::ReadOnly | QIODevice::Text) && file.readAll() == RegDumpWriter::encoded(text);
}

void writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    // On failure, QVERIFY in a void helper returns only from this helper; the calling test is
    // marked failed but keeps running.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Text));
    file.write(text);
}

// Every character of the text is drawn with a glyph of a font that holds it.
bool drawnAsText(const QString &text, const QFont &font)
{
    // Lays the text out on one line so that glyphRuns() covers every character of it.
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int glyphs = 0;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        for (quint32 index : run.glyphIndexes()) {
            // Glyph index 0 is a font's missing-glyph slot, so a single zero means some character
            // would be drawn as a placeholder box.
            if (index == 0)
                return false;
            ++glyphs;
        }
    }
    // Second pass: each character must be supported by the raw font of at least one run, whichever
    // run actually drew it.
    for (const QChar ch : text) {
        bool held = false;
        for (const QGlyphRun &run : layout.glyphRuns())
            held = held || run.rawFont().supportsCharacter(ch);
        if (!held)
            return false;
    }
    // Needs at least one glyph per QChar; for "NAME：" (five QChars) five or more glyph indexes
    // must have been counted.
    return glyphs >= text.size();
}
} // namespace

class TestRegWidget : public RegPageFixture
{
    Q_OBJECT

    void openUsb()
    {
        // The adapter goes onto the bench before QHID_USB_Class is built, and open() is verified
        // at once, so a missing device fails init rather than a later test.
        bench->plugUsbAdapter();
        link = std::make_unique<QHID_USB_Class>();
        QVERIFY(link->open());
    }

    QRegWidget *openPage(const QString &path = anaFile)
    {
        // page.reset destroys any page from an earlier call. The device is set before show(), so
        // the page is never visible without its link.
        auto *regs = new QRegWidget(path);
        regs->setDevice(link.get());
        page.reset(regs);
        page->show();
        return regs;
    }

    QRegWidget8 *openPage8(const QString &path = dig8File)
    {
        // Same order as openPage, for the 8-bit page type with its own default definition file.
        auto *regs = new QRegWidget8(path);
        regs->setDevice(link.get());
        page.reset(regs);
        page->show();
        return regs;
    }

    QString cellText(int row, int column) const
    {
        // qobject_cast yields null for a cell that does not hold a QLabel, so this is only called
        // on the name, field and description columns.
        return qobject_cast<QLabel *>(table()->cellWidget(row, column))->text();
    }
    bool marked(int row) const
    {
        // A field box whose value changed is red at weight 75; startsWith lets further style rules
        // follow the colour.
        return box(row)->styleSheet().startsWith("color: red;") && box(row)->font().weight() == 75;
    }
    bool plain(int row) const
    {
        // The opposite state of marked(): black text at weight 50.
        return box(row)->styleSheet().startsWith("color: black;") && box(row)->font().weight() == 50;
    }

    void pressReturnInBitEditor(const QString &text)
    {
        // The bit editor takes the whole register value as hex text, and Return commits it as one
        // value.
        QLineEdit *hex = hexBox();
        hex->setText(text);
        QTest::keyClick(hex, Qt::Key_Return);
    }

private slots:
    void init()
    {
        // The bench comes first so openUsb can plug the adapter into it. The dialog answerer
        // exists before any page, so file dialogs and message boxes are answered and recorded
        // instead of waiting for input.
        bench = std::make_unique<SimBench>();
        dialogs = std::make_unique<ModalDialogAnswerer>();
        openUsb();
    }

    void cleanup()
    {
        // Reverse order of creation: the page holds link.get() as a raw pointer, so it goes before
        // the link, and the link goes before the bench it talks to.
        page.reset();
        dialogs.reset();
        link.reset();
        bench.reset();
    }

    void layout_data()
    {
        // Each data row runs layout() once, for the 32-bit page and for the 8-bit page.
        QTest::addColumn<bool>("eightBit");
        QTest::newRow("32-bit") << false;
        QTest::newRow("8-bit") << true;
    }

    void layout()
    {
        QFETCH(bool, eightBit);
        // The cast gives both branches of the conditional one common type. The returned pointer is
        // not needed, because both helpers store the page in page.
        eightBit ? static_cast<QWidget *>(openPage8()) : openPage();
        QCOMPARE(page->objectName(), QString(eightBit ? "QRegWidget8" : "QRegWidget"));
        QCOMPARE(page->metaObject()->className(), eightBit ? "QRegWidget8" : "QRegWidget");
        QCOMPARE(list()->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(list()->contextMenuPolicy(), Qt::CustomContextMenu);
        QMenu *menu = list()->findChild<QMenu *>();
        QVERIFY(menu);
        QStringList actions;
        for (QAction *action : menu->actions())
            actions << action->text();
        // The page's own four first, in their order; the register tools follow after a separator.
        QCOMPARE(actions.mid(0, 4), (QStringList{"Read  selected register(s)", "Write selected register(s)",
                                                 "Read  all registers", "Write all registers"}));
        // value(4) returns null when the menu has fewer than five actions, so isSeparator is only
        // called on an action that exists.
        QVERIFY(menu->actions().value(4) && menu->actions().at(4)->isSeparator());
        QCOMPARE(child<QLabel>("regNameLabel")->text(), QStringLiteral("NAME："));
        QCOMPARE(child<QLabel>("regAttrLabel")->text(), QStringLiteral("ATTR："));
        QVERIFY(child<QLabel>("regAddrLabel")->font().bold());
        QCOMPARE(child<QLabel>("regTypeValLabel")->text(), QStringLiteral("TODO"));
        QVERIFY(child<QLabel>("regTypeValLabel")->font().italic());
        QCOMPARE(child<QPushButton>("writeAllRegsPushButton")->toolTip(),
                 QStringLiteral("write all regs value into target chip"));
        QCOMPARE(child<QPushButton>("readRegsPushButton")->text(), QStringLiteral("Rs"));
        QStringList headers;
        for (int c = 0; c < table()->columnCount(); ++c)
            headers << table()->horizontalHeaderItem(c)->text();
        QCOMPARE(headers, (QStringList{"NAME", "FIELD", "VALUE(HEX)", "DESCRIPTION"}));
        QVERIFY(table()->horizontalHeader()->stretchLastSection());
        QCOMPARE(child("border2")->geometry(), QRect(10, 460, 845, 2));
        QVERIFY(page->autoFillBackground()); // pages of other tabs lie underneath
        QVERIFY(eightBit ? bool(page->findChild<qbinlineedit8 *>("binHexLineEdit"))
                         : bool(page->findChild<QBinLineEdit *>("binHexLineEdit")));
        // The bit editor's value signal carries uint on the 32-bit page and uint8_t on the 8-bit
        // page. indexOfSlot returns -1 when the page has no slot with that signature.
        const int slot = page->metaObject()->indexOfSlot(eightBit ? "onBinLineEditValueChanged(uint8_t)"
                                                                  : "onBinLineEditValueChanged(uint)");
        QVERIFY(slot >= 0);
        // Each list item keeps an identifier in its status tip, and row 0's is Register0.
        QCOMPARE(list()->item(0)->data(Qt::StatusTipRole).toString(), QStringLiteral("Register0"));
    }

    void showsARegister()
    {
        openPage();
        // Making row 0 current fills the name and address labels and builds one table row per
        // field.
        list()->setCurrentRow(0);
        QCOMPARE(child<QLabel>("regNameValLabel")->text(), QStringLiteral("TX_CFG"));
        QCOMPARE(child<QLabel>("regAddrValLabel")->text(), QStringLiteral("10h"));
        QCOMPARE(table()->rowCount(), 3);
        QCOMPARE(cellText(2, 0), QStringLiteral("信道"));
        QCOMPARE(cellText(1, 1), QStringLiteral("5:1"));
        QCOMPARE(box(2)->text(), QStringLiteral("a0")); // the default text, in the one hex case of the pages
        QCOMPARE(box(1)->styleSheet(), QStringLiteral("border:1px solid gray;\n"));
        auto *validator = qobject_cast<const QRegularExpressionValidator *>(box(1)->validator());
        // Field 1 spans bits 5:1, five bits, so its largest value is 0x1F. The pattern allows at
        // most two hex digits, with the first one only 0 or 1.
        QCOMPARE(validator->regularExpression().pattern(), QStringLiteral("[0-1]{0,1}[0-9A-Fa-f]{0,1}"));
        // The composed default: field 2 (a0) in bits 31:24, field 1 (0x1F) in bits 5:1 and field 0
        // (1) in bit 0 give 0xA000003F.
        QCOMPARE(child<QBinLineEdit>("binHexLineEdit")->value(), 0xA000003Fu);
        // For row 0, the WhatsThis text is the default's eight hex digits written twice.
        QCOMPARE(list()->item(0)->data(Qt::WhatsThisRole).toString(), QStringLiteral("a000003fa000003f"));
        // Row 3 (NO_FIELDS) has no fields, so the table is emptied rather than kept from row 0.
        list()->setCurrentRow(3);
        QCOMPARE(table()->rowCount(), 0);
    }

    void dumpAtOnceWritesDefaults()
    {
        openPage();
        // With no register selected, the dump still covers all four registers in definition order,
        // with their default values as eight hex digits each. The selection is left at -1.
        const QString path = dir.filePath("defaults.txt");
        dialogs->fileAnswers << path;
        click("dumpRegsPushBtn");
        QVERIFY2(dumpHolds(path, QStringLiteral(
                                     "TX_CFG,a000003f\n增益寄存器,00003012\nRX_CFG,abcd0000\nNO_FIELDS,00000000\n")),
                 qPrintable(readText(path)));
        QCOMPARE(list()->currentRow(), -1);
    }

    // The definition file is never a dump target, whatever the name.
    void dumpOverTheDefinitionIsRefused()
    {
        // The copy has a name that is not the fixture's own. acceptOverwrite is set, so only the
        // rule about the definition file can stop the dump.
        const QString definition = dir.filePath("own_ana.ini");
        QVERIFY(QFile::copy(anaFile, definition));
        const QString original = readText(definition);
        openPage(definition);
        dialogs->acceptOverwrite = true;
        dialogs->fileAnswers << definition;
        click("dumpRegsPushBtn");
        QCOMPARE(readText(definition), original);
        QCOMPARE(dialogs->titles, QStringList{"LMREG"});
        QCOMPARE(dialogs->texts, QStringList{"The dump file cannot be the register definition file."});
    }

    // A dump that cannot be written whole leaves the old file and says why.
    void dumpOnAFullDiskKeepsTheOldFile()
    {
        openPage();
        const QString old = dir.filePath("old-dump.txt");
        // The old dump is 16 bytes, and the 20-byte limit is below the size of a full
        // four-register dump, so the new write cannot complete.
        writeText(old, "TX_CFG,00000001\n");
        dialogs->acceptOverwrite = true;
        {
            // The block bounds the limit's lifetime, so it has ended before the old file is read
            // back and before cleanup runs.
            SKIP_WITHOUT_FILE_SIZE_LIMIT();
            const FileSizeLimit limit(20);
            dialogs->fileAnswers << old;
            click("dumpRegsPushBtn");
        }
        QCOMPARE(readText(old), QStringLiteral("TX_CFG,00000001\n"));
        QCOMPARE(dialogs->titles, QStringList{"LMREG"});
        // The message starts with the path and the system's reason; startsWith allows further
        // detail after it.
        QVERIFY2(dialogs->texts.value(0).startsWith("Dump not saved: " + old + ": File too large"),
                 qPrintable(dialogs->texts.value(0)));
    }

    void returnInAFieldBoxWritesTheComposedValue()
    {
        QRegWidget *regs = openPage();
        list()->setCurrentRow(0);
        // All ones leaves field 0 (1) and field 1 (0x1F) at their default values, and only field 2
        // changes from a0 to ff. That is why only box 2 is marked.
        pressReturnInBitEditor("ffffffff");
        QCOMPARE(bench->chip().reg32(0x10), 0xFFFFFFFFu); // the whole value goes out as typed
        QVERIFY(plain(0) && plain(1) && marked(2));
        box(2)->setText("5");
        QTest::keyClick(box(2), Qt::Key_Return);
        // Field 2 = 5 is composed with fields 1 and 0: (0x05 << 24) | (0x1F << 1) | 1 =
        // 0x0500003F. Bits 23:6, which were 1 from the typed ffffffff, are dropped.
        QCOMPARE(bench->chip().reg32(0x10), 0x0500003Fu); // bits outside the fields are 0
        QCOMPARE(child<QBinLineEdit>("binHexLineEdit")->value(), 0x0500003Fu);
        QVERIFY(plain(0) && plain(1) && marked(2));
        QVERIFY(!regs->errorFlag());

        // With auto-write off, Return only updates the page's record: current becomes 0x0700003F
        // while the chip keeps 0x0500003F.
        regs->setAutoWrite(false);
        box(2)->setText("7");
        QTest::keyClick(box(2), Qt::Key_Return);
        QCOMPARE(bench->chip().reg32(0x10), 0x0500003Fu);
        QCOMPARE(regs->bank().record(0)->current, 0x0700003Fu);
    }

    void bitEditorWithoutARegisterChangesNothing()
    {
        openPage();
        // With no current register, Return reaches neither the chip nor a message box, and row 0's
        // WhatsThis text is not filled in.
        pressReturnInBitEditor("1234");
        QCOMPARE(bench->chip().reg32(0x10), 0u);
        QVERIFY(dialogs->texts.isEmpty());
        QVERIFY(list()->item(0)->data(Qt::WhatsThisRole).toString().isEmpty());
    }

    void readBackMarksOnlyTheChangedField()
    {
        openPage();
        list()->setCurrentRow(0);
        // Flipping bits 3:1 turns 0x3F into 0x31. PWR = (0x31 >> 1) & 0x1F = 0x18, which is the
        // box text expected below, and fields 0 and 2 are unchanged.
        bench->chip().setReg32(0x10, 0xA000003F ^ 0x0000000E); // only PWR (5:1) differs
        doubleClickRegister(0);
        QCOMPARE(box(1)->text(), QStringLiteral("18"));
        QVERIFY(plain(0) && marked(1) && plain(2));
        QCOMPARE(child<QBinLineEdit>("binHexLineEdit")->value(), 0xA0000031u);
        QCOMPARE(bench->chip().reg32(0x10), 0xA0000031u); // nothing written back
        // The second read returns the same value, so every field box goes back to plain.
        doubleClickRegister(0);
        QVERIFY(plain(0) && plain(1) && plain(2));
        QVERIFY(dialogs->texts.isEmpty());
    }

    void readAllUnpluggedShowsOneBoxAndRestoresTheRow()
    {
        QRegWidget *regs = openPage();
        list()->setCurrentRow(2);
        // Closing the link makes every register access fail, yet read-all shows only one box, puts
        // the selection back on row 2 and sets the error flag.
        link->close();
        click("readAllRegsPushButton");
        QCOMPARE(dialogs->texts, QStringList{"Device not connected."});
        QCOMPARE(dialogs->titles, QStringList{"LMREG"});
        QCOMPARE(list()->currentRow(), 2);
        QVERIFY(regs->errorFlag());
    }

    void commandsStopAtTheFailingRegister_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("k");
        QTest::addColumn<QString>("message");
        QTest::newRow("read all, register 1") << "readAllRegsPushButton" << 1 << "Read failed.";
        QTest::newRow("read all, register 3") << "readAllRegsPushButton" << 3 << "Read failed.";
        QTest::newRow("write all, register 0") << "writeAllRegsPushButton" << 0 << "Write failed.";
        QTest::newRow("write all, register 2") << "writeAllRegsPushButton" << 2 << "Write failed.";
    }

    void commandsStopAtTheFailingRegister()
    {
        QFETCH(QString, button);
        QFETCH(int, k);
        QFETCH(QString, message);
        // Each register gets its own seed value (0x11110000 + row), so a register that the command
        // never reached can be recognised afterwards.
        const uint8_t addr[] = {0x10, 0x11, 0x12, 0x13};
        for (int row = 0; row < 4; ++row)
            bench->chip().setReg32(addr[row], 0x11110000u + row);
        // Row k's address stalls on the adapter model, so the command fails exactly at register k.
        bench->usbAdapterModel().setStalledRegister(3, addr[k]);
        QRegWidget *regs = openPage();
        list()->setCurrentRow(1);
        QStringList shownWhileBoxOpen;
        bool busyWhileBoxOpen = false;
        // Runs while the box is open. It records which register the page shows and whether the
        // link is still busy, which proves the command stopped at register k without releasing the
        // link first.
        dialogs->whileShown = [&] {
            shownWhileBoxOpen << child<QLabel>("regNameValLabel")->text();
            busyWhileBoxOpen = link->isBusy();
        };
        click(button.toLatin1().constData());
        QCOMPARE(dialogs->texts, QStringList{message});
        QCOMPARE(dialogs->titles, QStringList{"LMREG"});
        QCOMPARE(shownWhileBoxOpen, QStringList{regs->bank().entry(k).name});
        QVERIFY(busyWhileBoxOpen);
        QVERIFY(!link->isBusy());
        QVERIFY(regs->errorFlag());
        QCOMPARE(list()->currentRow(), 1);
        QCOMPARE(child<QLabel>("regNameValLabel")->text(), regs->bank().entry(1).name);
        // Registers after k were never reached: the chip keeps their seeds, and none has a record.
        // Row 1 is skipped because selecting it before the command already created its record. For
        // k = 3 the loop checks nothing.
        for (int row = k + 1; row < 4; ++row) {
            QCOMPARE(bench->chip().reg32(addr[row]), 0x11110000u + row);
            if (row != 1) // shown before the command
                QVERIFY(!regs->bank().record(row));
        }
    }

    void selectedRegistersAreRead()
    {
        QRegWidget *regs = openPage();
        bench->chip().setReg32(0x11, 0x5012);
        bench->chip().setReg32(0x13, 0x99);
        // Two registers are selected, not one row made current. Action 0 of the context menu reads
        // only the selection, so row 0 never gets a record and the current row ends on the last
        // one read.
        list()->item(1)->setSelected(true);
        list()->item(3)->setSelected(true);
        regs->contextMenu()->actions().at(0)->trigger();
        QCOMPARE(regs->bank().record(1)->current, 0x5012u);
        QCOMPARE(regs->bank().record(3)->current, 0x99u);
        QVERIFY(!regs->bank().record(0));
        QCOMPARE(list()->currentRow(), 3);

        // Writing a register without fields writes 0.
        click("writeRegsPushButton");
        // NO_FIELDS is written as 0. 0x11 ends at the value just read.
        QCOMPARE(bench->chip().reg32(0x13), 0u);
        QCOMPARE(bench->chip().reg32(0x11), 0x5012u);
    }

    void loadShowsValuesAndSendsNothing()
    {
        QRegWidget *regs = openPage();
        list()->setCurrentRow(0);
        const QString path = dir.filePath("other-order.txt");
        // The lines are in a different order from the definition, two names are in lower case, one
        // value has a 0x prefix and one name is unknown. Only names that match a register take
        // effect, and rows not named get no record.
        writeText(path, "NO_FIELDS,1\nrx_cfg,12340000\ntx_cfg,0x0100003f\nunknown,5\n");
        // Counting the reports the simulated device has received before and after the load proves
        // that loading sends nothing to the chip.
        const size_t sentBefore = bench->layer().devices().front()->sentReports().size();
        dialogs->fileAnswers << path;
        click("loadRegsPushBtn");
        QCOMPARE(bench->layer().devices().front()->sentReports().size(), sentBefore);
        QCOMPARE(list()->currentRow(), 0);
        // The loaded 0x0100003F puts 0x01 in TX_CFG's bits 31:24, so box 2 shows "1" and is
        // marked, while field 0 keeps 1 and stays unmarked.
        QCOMPARE(box(2)->text(), QStringLiteral("1"));
        QVERIFY(marked(2) && !marked(0));
        QCOMPARE(regs->bank().record(2)->current, 0x12340000u);
        QVERIFY(!regs->bank().record(1));
        list()->setCurrentRow(2);
        // Selecting RX_CFG shows its loaded 0x12340000, and the first field reads 1234.
        QCOMPARE(box(0)->text(), QStringLiteral("1234"));

        dialogs->fileAnswers << QString(); // cancelled: nothing happens
        click("loadRegsPushBtn");
        QCOMPARE(regs->bank().record(2)->current, 0x12340000u);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("busy") << "busy"
                              << "warning"
                              << "Device busy,Please wait.";
        QTest::newRow("type 0") << "type 0"
                                << "LMREG"
                                << "Write failed.";
        QTest::newRow("no device") << "no device"
                                   << "LMREG"
                                   << "Device not connected.";
    }

    void refusals()
    {
        QFETCH(QString, situation);
        QFETCH(QString, title);
        QFETCH(QString, text);
        // For "type 0", the same definition is copied under this file name. An older copy is
        // removed first because QFile::copy does not overwrite.
        QString path = anaFile;
        if (situation == "type 0") {
            path = dir.filePath("rf_misc_bank.ini");
            QFile::remove(path);
            QVERIFY(QFile::copy(anaFile, path));
        }
        QRegWidget *regs = openPage(path);
        if (situation == "busy")
            link->setBusy(true);
        if (situation == "no device")
            regs->setDevice(nullptr);
        list()->setCurrentRow(0);
        // Return in field 0 tries a write. Each situation gives exactly one box with the expected
        // title and text, leaves the busy flag as it was set, and keeps the default in the page's
        // record.
        QTest::keyClick(box(0), Qt::Key_Return);
        QCOMPARE(dialogs->titles, QStringList{title});
        QCOMPARE(dialogs->texts, QStringList{text});
        QCOMPARE(link->isBusy(), situation == "busy");
        QCOMPARE(regs->bank().record(0)->current, 0xA000003Fu); // the page keeps the value
    }

    void spiLinkHasNo32BitRead()
    {
        // The USB link is dropped before the bridge is plugged, so the page sees only the SPI
        // link.
        link.reset();
        bench->plugBridge();
        link = std::make_unique<QHID_SPI_Class>();
        link->setNotifyWindow(NativeWindowHandle(0x1234));
        QVERIFY(link->open());
        openPage();
        list()->setCurrentRow(0);
        doubleClickRegister(0);
        // Over this link a register read shows one "Read failed." box.
        QCOMPARE(dialogs->texts, QStringList{"Read failed."});
        // The Return that follows adds no second box and leaves the chip's value as it was.
        QTest::keyClick(box(0), Qt::Key_Return);
        QCOMPARE(dialogs->texts.size(), 1);
        QCOMPARE(bench->chip().reg32(0x10), 0xA000003Fu);
    }

    void eightBitPage()
    {
        QRegWidget8 *regs = openPage8();
        // The 8-bit page reports type 2, the same number the reg8 checks below pass as their first
        // argument.
        QCOMPARE(regs->regType(), 2);
        list()->setCurrentRow(0);
        auto *validator = qobject_cast<const QRegularExpressionValidator *>(box(0)->validator());
        // Field 0 is three bits wide (7:5), so one octal digit is the whole range.
        QCOMPARE(validator->regularExpression().pattern(), QStringLiteral("[0-7]{0,1}"));
        QCOMPARE(list()->item(0)->data(Qt::WhatsThisRole).toString(), QStringLiteral("6161"));
        box(0)->setText("5");
        QTest::keyClick(box(0), Qt::Key_Return);
        // Field 0 = 5 in bits 7:5 with bits 4:0 unchanged: 0x61 (011 00001) becomes 0xA1 (101
        // 00001).
        QCOMPARE(bench->chip().reg8(2, 0x20), uint8_t(0xA1));

        const QString loadPath = dir.filePath("eight.txt");
        // The 8-bit page keeps only the low byte of a loaded value: 01ff becomes 0xFF.
        writeText(loadPath, "TX_PWR,01ff\n");
        dialogs->fileAnswers << loadPath;
        click("loadRegsPushBtn");
        QCOMPARE(regs->bank().record(2)->current, 0xFFu);

        const QString dumpPath = dir.filePath("eight-dump.txt");
        dialogs->fileAnswers << dumpPath;
        click("dumpRegsPushBtn");
        // Two hex digits per register: MODE_CTRL as written above, the second register at its
        // default, and TX_PWR as loaded.
        QVERIFY2(dumpHolds(dumpPath, QStringLiteral("MODE_CTRL,a1\n状态,0a\nTX_PWR,ff\n")),
                 qPrintable(readText(dumpPath)));

        // Register 0x21 gets a known value, and 0x22 stalls. Read-all updates row 1 before failing
        // at row 2, then puts the selection back on row 0.
        bench->chip().setReg8(2, 0x21, 0x3C);
        bench->usbAdapterModel().setStalledRegister(2, 0x22);
        click("readAllRegsPushButton");
        QCOMPARE(dialogs->texts, QStringList{"Read failed."});
        QCOMPARE(dialogs->titles, QStringList{"LMREG"});
        QCOMPARE(regs->bank().record(1)->current, 0x3Cu);
        QCOMPARE(list()->currentRow(), 0);
        uint8_t value = 0;
        // The stall is lifted so the direct readReg below can succeed.
        bench->usbAdapterModel().setStalledRegister(0, 0);
        QVERIFY(regs->readReg(0x121, &value)); // only the low address byte travels
        // 0x121 & 0xFF = 0x21, the register set to 0x3C above.
        QCOMPARE(value, uint8_t(0x3C));
    }

    // The captions' full-width colons and the Chinese names of the fixture
    // are drawn from real glyphs of the fonts the page uses.
    void chineseTextHasGlyphs()
    {
        openPage();
        list()->setCurrentRow(1);
        // Row 1 has a Chinese name, so the list item and the name value label below both carry
        // one.
        QVERIFY(drawnAsText(child<QLabel>("regNameLabel")->text(), child<QLabel>("regNameLabel")->font()));
        QVERIFY(drawnAsText(QStringLiteral("\uFF1A"), child<QLabel>("regTypeLabel")->font()));
        QVERIFY(drawnAsText(list()->item(1)->text(), list()->font()));
        QVERIFY(drawnAsText(child<QLabel>("regNameValLabel")->text(), child<QLabel>("regNameValLabel")->font()));
        QVERIFY(drawnAsText(cellText(0, 3), table()->cellWidget(0, 3)->font()));
    }
};

QTEST_MAIN(TestRegWidget)
#include "tst_regwidget.moc"

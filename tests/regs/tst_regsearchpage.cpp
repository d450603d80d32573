// SPDX-License-Identifier: Apache-2.0
// The register page's list: addresses beside the names, the search box
// above it, the marker for definition file problems, and numbers typed into
// the field value boxes in the forms engineers use.
#include "support/RegPageFixture.h"
#include "link/QHID_USB_Class.h"
#include "regs/QRegWidget.h"
#include "regs/QRegWidget8.h"
#include "regs/RegDefinitionFile.h"
#include "regs/RegListDelegate.h"
#include "sim/SimBench.h"

#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// Both search files hold the same five registers in GBK and in UTF-8, and each filter query runs
// against both.
const QString searchFile = QStringLiteral(REG_FIXTURES "/search_ana.ini");
const QString searchUtf8File = QStringLiteral(REG_FIXTURES "/utf8/search_ana.ini");
// cleanFile has no definition problems. troubledFile gives the dropped-field, address and overlap
// problems listed in problemsMarker_data.
const QString cleanFile = QStringLiteral(REG_FIXTURES "/rf_ana_bank.ini");
const QString troubledFile = QStringLiteral(REG_FIXTURES "/rf_dig_bank.ini");
const QString dig8File = QStringLiteral(REG_FIXTURES "/rf_dig_8bit.ini");
} // namespace

class TestRegSearchPage : public RegPageFixture
{
    Q_OBJECT

    void openPage(const QString &path)
    {
        // The register width declared by the file decides the page class: 8-bit files get
        // QRegWidget8, and all others get QRegWidget.
        if (RegDefinitionFile(path).registerWidth() == RegWidth::Bits8)
            showPage<QRegWidget8>(path);
        else
            showPage<QRegWidget>(path);
    }

    // Children are found by object name, so renaming these widgets on the page breaks the tests.
    QLineEdit *search() const { return child<QLineEdit>("regSearchLineEdit"); }
    QLabel *problems() const { return child<QLabel>("regProblemsLabel"); }

    QStringList shownNames() const
    {
        QStringList names;
        for (int row = 0; row < list()->count(); ++row) {
            // The search hides rows instead of removing them, so only rows that are not hidden are
            // collected. Row numbers stay those of the bank.
            if (!list()->isRowHidden(row))
                names << list()->item(row)->text();
        }
        return names;
    }

    void typeSearch(const QString &text)
    {
        // Selecting all and pressing Backspace empties the box first, so each call replaces the
        // query instead of adding to it.
        search()->setFocus();
        search()->selectAll();
        QTest::keyClick(search(), Qt::Key_Backspace);
        for (QChar c : text) {
            // Characters below 0x80 can be sent as Latin-1 key clicks. Everything else goes
            // through an input-method commit.
            if (c.unicode() < 0x80) {
                QTest::keyClick(search(), c.toLatin1());
                continue;
            }
            // Chinese arrives from the input method, one committed character at a time.
            QInputMethodEvent commit;
            commit.setCommitString(c);
            QApplication::sendEvent(search(), &commit);
        }
    }

    // The box is cleared in the same way before typing, so the typed text is the box's whole
    // content.
    void typeIntoBox(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

private slots:
    void init()
    {
        // The bench and its USB adapter are set up before openLink, and each test gets a fresh
        // dialogs, whose texts then hold only what that test showed.
        startBench();
        bench->plugUsbAdapter();
        dialogs = std::make_unique<ModalDialogAnswerer>();
        QVERIFY(openLink(std::make_unique<QHID_USB_Class>()));
    }

    void cleanup() { endBench(); }

    // The entry's text stays the name; the address the chip gets stands beside it.
    void addressesBesideTheNames()
    {
        openPage(searchFile);
        QStringList names;
        QStringList addresses;
        for (int row = 0; row < list()->count(); ++row) {
            names << list()->item(row)->text();
            addresses << list()->item(row)->data(RegListDelegate::AddressRole).toString();
        }
        QCOMPARE(names, (QStringList{"TX_CFG", "增益寄存器", "RX_CFG", "PLL_LOCK", "BIAS"}));
        // Each row shows the address the chip gets, in lowercase with 0x. BIAS, written 0x122,
        // shows 0x22, and PLL_LOCK, written 0X1a, shows 0x1a.
        QCOMPARE(addresses, (QStringList{"0x22", "0x23", "0x24", "0x1a", "0x22"}));
        // A zero-width rect would mean the entry is not laid out in the view at all.
        QVERIFY(list()->visualItemRect(list()->item(0)).width() > 0);
    }

    void searchFiltersAsTheUserTypes_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("address") << "0x23" << QStringList{"增益寄存器"};
        QTest::newRow("address h") << "24h" << QStringList{"RX_CFG"};
        QTest::newRow("address plain") << "1a" << QStringList{"PLL_LOCK"};
        QTest::newRow("name") << "pll" << QStringList{"PLL_LOCK"};
        QTest::newRow("field") << "channel" << QStringList{"TX_CFG"};
        // "接收" matches two descriptions, and the shown names keep list order.
        QTest::newRow("Chinese description") << "接收" << QStringList{"增益寄存器", "RX_CFG"};
        QTest::newRow("no match") << "zzz" << QStringList{};
    }

    void searchFiltersAsTheUserTypes()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, shown);
        // Each query is typed into a freshly opened page, once per file encoding.
        for (const QString &path : {searchFile, searchUtf8File}) {
            openPage(path);
            typeSearch(query);
            QCOMPARE(shownNames(), shown);
            // Escape empties the box, and all five rows are shown again.
            QTest::keyClick(search(), Qt::Key_Escape);
            QVERIFY(search()->text().isEmpty());
            QCOMPARE(shownNames().size(), 5);
        }
    }

    // The current register stays current (and shown) while it matches.
    void currentRegisterStaysSelected()
    {
        openPage(searchFile);
        // Row 2 is RX_CFG, as the name label confirms before the search.
        list()->setCurrentRow(2);
        QCOMPARE(child<QLabel>("regNameValLabel")->text(), QStringLiteral("RX_CFG"));
        typeSearch("cfg");
        QCOMPARE(shownNames(), (QStringList{"TX_CFG", "RX_CFG"}));
        QCOMPARE(list()->currentRow(), 2);
        QVERIFY(list()->currentItem()->isSelected());
        QCOMPARE(child<QLabel>("regNameValLabel")->text(), QStringLiteral("RX_CFG"));
        // "0x24" hides TX_CFG, but RX_CFG sits at 0x24 and still matches, so it stays current and
        // selected.
        typeSearch("0x24");
        QCOMPARE(list()->currentRow(), 2);
        QVERIFY(list()->currentItem()->isSelected());
    }

    void problemsMarker_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("listed"); // empty: no marker
        // An empty listed value means the valid file must show no marker.
        QTest::newRow("valid file") << cleanFile << "";
        QTest::newRow("dropped field") << troubledFile
                                       << "[Register0] Seg2 has 4 \"|\"-separated items, not 5: field left out";
        QTest::newRow("unparsable address") << troubledFile << "[Register2] Addr \"1AH\" is not a hex number";
        // Only the word is checked for the overlap entry, not its full text.
        QTest::newRow("overlap") << troubledFile << "overlap";
        // BIAS, written 0x122, reaches the chip as 0x22, the same address as TX_CFG in
        // [Register0].
        QTest::newRow("duplicate address") << searchFile << "[Register4] has address 0x22 like [Register0]";
    }

    // Shown once when the file is opened, without a box in the way.
    void problemsMarker()
    {
        QFETCH(QString, path);
        QFETCH(QString, listed);
        openPage(path);
        QVERIFY(dialogs->texts.isEmpty());
        // Problems must not open a modal window: the marker is the only report.
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QCOMPARE(problems()->isVisible(), !listed.isEmpty());
        if (listed.isEmpty())
            return;
        QVERIFY(problems()->text().contains("problem"));
        QVERIFY2(problems()->toolTip().contains(listed), qPrintable(problems()->toolTip()));
        // Each tooltip entry is preceded by the file's name and a colon.
        QVERIFY(problems()->toolTip().contains(QFileInfo(path).fileName() + ":"));
    }

    // The page lists what tarnlink-cli reg check finds, the file's name included.
    void problemsMarkerOfAFileNamedWithoutType()
    {
        // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
        QFile::remove(dir.filePath("plain.ini"));
        QVERIFY(QFile::copy(cleanFile, dir.filePath("plain.ini")));
        openPage(dir.filePath("plain.ini"));
        QVERIFY(problems()->isVisible());
        // The file's content is valid; the problem comes only from its name, which lacks sfr, dig
        // or ana.
        QVERIFY(problems()->toolTip().contains("plain.ini: its name says no register type (sfr, dig or ana)"));
    }

    // Return in a field box: the number forms are taken; what is no number of
    // the field's width is refused with the reason, and nothing is written.
    void numbersInFieldBoxes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("written"); // -1: refused
        QTest::addColumn<QString>("reason");
        // Field 0 of TX_PWR (0x22) on the 8-bit page: PWR, bits 7:0.
        QTest::newRow("plain hex") << "5a" << 0x5A << "";
        QTest::newRow("0x") << "0x1F" << 0x1F << "";
        QTest::newRow("h suffix") << "1Fh" << 0x1F << "";
        // "0b" marks binary and "#" marks decimal; a bare number is hex.
        QTest::newRow("binary") << "0b11111" << 0x1F << "";
        QTest::newRow("decimal") << "#200" << 200 << "";
        // 0x1FF is 511, above 255, the largest value that fits 8 bits.
        QTest::newRow("too large") << "0x1FF" << -1 << "does not fit 8 bits";
        // #256 is one above the largest 8-bit value, 255.
        QTest::newRow("too large decimal") << "#256" << -1 << "does not fit 8 bits";
        QTest::newRow("not binary") << "0b12" << -1 << "\"2\" is not a binary digit";
        QTest::newRow("not decimal") << "#1a" << -1 << "\"a\" is not a decimal digit";
    }

    void numbersInFieldBoxes()
    {
        QFETCH(QString, typed);
        QFETCH(int, written);
        QFETCH(QString, reason);
        openPage(dig8File);
        list()->setCurrentRow(2);
        // The chip is seeded with 0x77 so that a refused entry can be seen to leave the register
        // unchanged.
        bench->chip().setReg8(2, 0x22, 0x77);
        QVERIFY(box(0)->toolTip().contains("#31 decimal"));
        typeIntoBox(box(0), typed);
        // The box keeps what was typed even when the value will be refused; the refusal only comes
        // at Return.
        QCOMPARE(box(0)->text(), typed);
        QTest::keyClick(box(0), Qt::Key_Return);
        // Refusals go to the box's tooltip and style, never to a dialog.
        QVERIFY(dialogs->texts.isEmpty());
        if (written >= 0) {
            QCOMPARE(int(bench->chip().reg8(2, 0x22)), written);
            QVERIFY(!box(0)->toolTip().contains("Refused"));
            return;
        }
        QCOMPARE(int(bench->chip().reg8(2, 0x22)), 0x77);
        QVERIFY2(box(0)->toolTip().startsWith("Refused, nothing written: "), qPrintable(box(0)->toolTip()));
        QVERIFY2(box(0)->toolTip().contains(reason), qPrintable(box(0)->toolTip()));
        QVERIFY(box(0)->styleSheet().contains("red"));
        // Leaving the box takes nothing either.
        QTest::keyClick(box(0), Qt::Key_Tab);
        QCOMPARE(int(bench->chip().reg8(2, 0x22)), 0x77);
        // A refused value leaves no tag on the register's list row.
        QVERIFY(list()->item(2)->data(RegListDelegate::TagRole).toString().isEmpty());
        // A good number afterwards is written and clears the refusal.
        typeIntoBox(box(0), "0x42");
        QTest::keyClick(box(0), Qt::Key_Return);
        QCOMPARE(int(bench->chip().reg8(2, 0x22)), 0x42);
        QVERIFY(!box(0)->toolTip().contains("Refused"));
    }

    // Keys that make no number are not taken at all, as before.
    void fieldBoxRefusesOtherKeys()
    {
        openPage(dig8File);
        list()->setCurrentRow(2);
        // "z", "q" and "-" cannot make a number and are dropped as keys, so only "1" reaches the
        // box.
        typeIntoBox(box(0), "zq-1");
        QCOMPARE(box(0)->text(), QStringLiteral("1"));
    }
};

// QTEST_MAIN is used because the pages are real widgets that need a GUI application.
QTEST_MAIN(TestRegSearchPage)
#include "tst_regsearchpage.moc"

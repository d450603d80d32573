// SPDX-License-Identifier: Apache-2.0
// What the register pages show of the chip's values: never-read and failed
// registers look unknown, edits stay pending until written, failures are
// logged, and the same register agrees on every path to the simulated chip.
#include "support/SimSerialStart.h"
#include "support/ModalDialogAnswerer.h"
#include "support/RegPageFixture.h"
#include "download/DownloadChecks.h"
#include "download/QHID_Download.h"
#include "link/QHID_SPI_Class.h"
#include "link/QHID_USB_Class.h"
#include "link/QUART_Class.h"
#include "regs/QBinLineEdit.h"
#include "regs/QRegWidget.h"
#include "regs/QRegWidget8.h"
#include "regs/RegBank.h"
#include "regs/RegListDelegate.h"
#include "regs/qbinlineedit8.h"
#include "sim/SimBench.h"
#include "sim/SimSerialTarget.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// The helpers treat this file's registers as 32-bit and register type 3. The 8-bit file's
// registers are read as register type 2.
const QString anaFile = QStringLiteral(REG_FIXTURES "/rf_ana_bank.ini");
const QString dig8File = QStringLiteral(REG_FIXTURES "/rf_dig_8bit.ini");
// Captures the text after a leading "[hh:mm:ss.mmm]" stamp, so log lines can be compared without
// their time.
const QRegularExpression logLine(QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\](.*)$"));

// Chooses which of the two opened adapters a data row drives. Q_DECLARE_METATYPE below lets it be
// a test column.
enum class Link { Usb, Spi };
} // namespace

Q_DECLARE_METATYPE(Link)

class TestRegPageState : public RegPageFixture
{
    Q_OBJECT

    std::unique_ptr<QHID_USB_Class> usb;
    // Both links are opened in init() and destroyed in cleanup(). A page holds a raw pointer to
    // one of them through setDevice.
    std::unique_ptr<QHID_SPI_Class> spi;

    QHID_Basic_Class *linkOf(Link link) const
    {
        // The cast gives both branches of ?: a common base type.
        return link == Link::Usb ? static_cast<QHID_Basic_Class *>(usb.get()) : spi.get();
    }

    void openPage(const QString &path, QHID_Basic_Class *device)
    {
        QWidget *made = nullptr;
        // The widget class follows the width the file declares, not the file name.
        if (RegDefinitionFile(path).registerWidth() == RegWidth::Bits8) {
            auto *regs = new QRegWidget8(path);
            regs->setDevice(device);
            made = regs;
        } else {
            auto *regs = new QRegWidget(path);
            regs->setDevice(device);
            made = regs;
        }
        // Replacing the page deletes any page opened earlier in the same test.
        page.reset(made);
        page->show();
        // Tab moves the focus only in the active window.
        QApplication::setActiveWindow(page.get());
        // Without an active window, the Tab in typeAndLeave would not leave the field, and nothing
        // would become pending.
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
    }

    RegBank &bank() const
    {
        // qobject_cast picks whichever of the two classes openPage made. The 8-bit branch assumes
        // the page is a QRegWidget8.
        if (auto *regs = qobject_cast<QRegWidget *>(page.get()))
            return regs->bank();
        return qobject_cast<QRegWidget8 *>(page.get())->bank();
    }

    // Changes the link of the page already open, without rebuilding it. Tests use this to see what
    // the page then claims to know about the chip.
    void setDevice(QHID_Basic_Class *device)
    {
        if (auto *regs = qobject_cast<QRegWidget *>(page.get()))
            regs->setDevice(device);
        else
            qobject_cast<QRegWidget8 *>(page.get())->setDevice(device);
    }

    QString stateLine() const { return child<QLabel>("regStateLabel")->text(); }
    QString tag(int row) const { return list()->item(row)->data(RegListDelegate::TagRole).toString(); }
    // A field counts as pending (typed but not written) when its style sheet begins with red text.
    bool marked(int row) const { return box(row)->styleSheet().startsWith("color: red;"); }
    QStringList logTexts() const
    {
        QStringList texts;
        for (const QString &line :
             child<QPlainTextEdit>("plainTextEdit_log")->toPlainText().split('\n', Qt::SkipEmptyParts)) {
            const QRegularExpressionMatch match = logLine.match(line);
            texts << (match.hasMatch() ? match.captured(1) : QStringLiteral("no time stamp: ") + line);
        }
        return texts;
    }

    quint32 bitEditorValue() const
    {
        // Both page kinds name their bit editor binHexLineEdit, but with different classes. On an
        // 8-bit page the first lookup returns null and the second applies.
        if (auto *editor = page->findChild<QBinLineEdit *>("binHexLineEdit"))
            return editor->value();
        return child<qbinlineedit8>("binHexLineEdit")->value();
    }

    void typeAndLeave(QLineEdit *edit, const QString &text)
    {
        // Focus, then select all, so the typed text replaces the field instead of being appended.
        // Tab then leaves without Return, which makes the value pending without writing it.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }

    // The chip's copy of a register as the page addresses it.
    quint32 chipValue(const QString &path, uint8_t addr) const
    {
        // Callers pass only the two fixture paths, so any path other than the 32-bit one is read
        // as an 8-bit register of type 2.
        return path == anaFile ? bench->chip().reg32(addr) : bench->chip().reg8(2, addr);
    }
    void setChipValue(const QString &path, uint8_t addr, quint32 value)
    {
        path == anaFile ? bench->chip().setReg32(addr, value) : bench->chip().setReg8(2, addr, uint8_t(value));
    }

    bool shownAsUnknown() const
    {
        // One non-italic field box is enough to say the value is shown as known.
        for (int row = 0; row < table()->rowCount(); ++row) {
            if (!box(row)->font().italic())
                return false;
        }
        // The hex box and the state line must also agree, so that the fields, the hex box and the
        // text all say "unknown" together.
        return hexBox()->font().italic() && stateLine().startsWith("Unknown: ");
    }

private slots:
    void init()
    {
        // Each test gets a fresh simulated bench. Both adapters are plugged before the links open,
        // so that each open() finds its device.
        bench = std::make_unique<SimBench>();
        bench->plugUsbAdapter();
        bench->plugBridge();
        dialogs = std::make_unique<ModalDialogAnswerer>();
        usb = std::make_unique<QHID_USB_Class>();
        QVERIFY(usb->open());
        spi = std::make_unique<QHID_SPI_Class>();
        spi->setNotifyWindow(NativeWindowHandle(0x1234));
        QVERIFY(spi->open());
    }

    void cleanup()
    {
        // The page goes first because it holds raw link pointers. The bench goes last, after the
        // links that talk to its devices.
        page.reset();
        dialogs.reset();
        spi.reset();
        usb.reset();
        bench.reset();
    }

    // Shared by the tests that run once for each page width.
    void pageWidths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("32-bit") << anaFile;
        QTest::newRow("8-bit") << dig8File;
    }

    void neverReadRegistersShowAsUnknown_data() { pageWidths_data(); }
    void neverReadRegistersShowAsUnknown()
    {
        QFETCH(QString, path);
        openPage(path, usb.get());
        list()->setCurrentRow(0);
        // Selecting a row does not read the chip, so the register stays never-read.
        QVERIFY(bank().chipState(0).knowledge == RegChipState::Knowledge::NeverRead);
        QVERIFY(shownAsUnknown());
        QVERIFY(stateLine().contains("file's defaults"));
        QVERIFY(box(0)->toolTip().startsWith("Never read from the chip"));
        QVERIFY(list()->item(0)->font().italic());
        QVERIFY(list()->item(0)->toolTip().contains("Never read from the chip"));
        QVERIFY(tag(0).isEmpty()); // nothing was given on the page

        // A double-click reads the register; with no fault, no box appears.
        doubleClickRegister(0);
        QVERIFY(dialogs->texts.isEmpty());
        QVERIFY(!box(0)->font().italic() && !hexBox()->font().italic());
        QVERIFY(stateLine().startsWith("Chip value 0x"));
        QVERIFY(!list()->item(0)->font().italic());
        QVERIFY(list()->item(1)->font().italic()); // the others stay unread

        // Another link may reach another chip.
        setDevice(spi.get());
        // Switching the link drops what was known, so the register just read shows as unknown
        // again.
        QVERIFY(shownAsUnknown());
        QVERIFY(list()->item(0)->font().italic());
    }

    // Read all while disconnected, nothing selected: one box, one log line,
    // and the register shown keeps its defaults, unmarked and unknown.
    void readAllDisconnectedShowsNothingAsRead_data() { pageWidths_data(); }
    void readAllDisconnectedShowsNothingAsRead()
    {
        QFETCH(QString, path);
        openPage(path, usb.get());
        // The link is closed before the click, so the command finds no device.
        usb->close();
        click("readAllRegsPushButton");
        QCOMPARE(dialogs->texts, QStringList{"Device not connected."});
        // One log line for the whole command, not one per register.
        QCOMPARE(logTexts().size(), 1);
        QVERIFY(logTexts().at(0).startsWith("Device not connected. "));
        QCOMPARE(child<QLabel>("regNameValLabel")->text(), bank().entry(0).name);
        // Defaults are taken at the bank's width, so the same check works for both pages.
        const quint32 defaults = bank().details(0).defaultValue(bank().width());
        QCOMPARE(bank().record(0)->current, defaults);
        QCOMPARE(bitEditorValue(), defaults);
        for (int row = 0; row < table()->rowCount(); ++row)
            QVERIFY(!marked(row));
        QVERIFY(shownAsUnknown());
        // Unlike a register that was never read, this one is marked Failed, even though its value
        // is still the file's defaults.
        QVERIFY(bank().chipState(0).knowledge == RegChipState::Knowledge::Failed);
        QVERIFY(box(0)->toolTip().startsWith("The last access failed: Device not connected."));
    }

    void failedAccessKeepsValuesAndMarksUnknown_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("write");
        QTest::newRow("32-bit read") << anaFile << false;
        QTest::newRow("32-bit write") << anaFile << true;
        QTest::newRow("8-bit read") << dig8File << false;
        QTest::newRow("8-bit write") << dig8File << true;
    }

    void failedAccessKeepsValuesAndMarksUnknown()
    {
        QFETCH(QString, path);
        QFETCH(bool, write);
        const bool wide = path == anaFile;
        // Row 0 is the register at 0x10 on the 32-bit page and 0x20 on the 8-bit page, as the
        // logged names below show.
        const uint8_t addr = wide ? 0x10 : 0x20;
        const quint32 known = wide ? 0x1200002Au : 0x4Bu;
        setChipValue(path, addr, known);
        openPage(path, usb.get());
        list()->setCurrentRow(0);
        // A successful read first gives the page a last known chip value to report after the
        // failure.
        doubleClickRegister(0);
        QCOMPARE(bank().record(0)->current, known);
        const QStringList shownBefore{box(0)->text(), box(1)->text()};

        // Bit 1 of the chip's copy is flipped, so a display that kept the chip's new value could
        // be told apart from one that kept the old.
        setChipValue(path, addr, known ^ 0x2);
        // The next access to this register fails: type 3 for the 32-bit page, type 2 for the 8-bit
        // page.
        bench->usbAdapterModel().setStalledRegister(wide ? 3 : 2, addr);
        quint32 pending = known;
        if (write) {
            // Field 1 covers bits 1..5 of the 32-bit register: 0x1200002A with 3 in those bits
            // gives 0x12000006. On the 8-bit page it covers bits 0..3: 0x4B gives 0x40.
            box(1)->setText(wide ? "3" : "0");
            QTest::keyClick(box(1), Qt::Key_Return);
            pending = wide ? 0x12000006u : 0x40u; // composed from all fields
        } else {
            doubleClickRegister(0);
        }
        const QString message = write ? "Write failed." : "Read failed.";
        QCOMPARE(dialogs->texts, QStringList{message});
        QCOMPARE(logTexts(), QStringList{message + (wide ? " TX_CFG (10h)" : " MODE_CTRL (20h)")});
        // A failed write keeps the pending value on the page instead of reverting to the chip's.
        QCOMPARE(bank().record(0)->current, pending);
        QCOMPARE(bitEditorValue(), pending);
        // A failed read leaves the field boxes exactly as they were before it.
        if (!write)
            QCOMPARE((QStringList{box(0)->text(), box(1)->text()}), shownBefore);
        QVERIFY(shownAsUnknown());
        QVERIFY(stateLine().contains(message));
        // The last known value is zero-padded to the width: 8 hex digits (0x1200002a) or 2 (0x4b).
        QVERIFY(stateLine().contains(
            QStringLiteral("Last known chip value 0x%1").arg(known, wide ? 8 : 2, 16, QChar('0'))));
        QVERIFY(list()->item(0)->toolTip().contains(message));
        // Only a failed write leaves the register tagged as not written; a failed read adds no
        // tag.
        QCOMPARE(tag(0), write ? QString("not written") : QString());
        // The failed access changed nothing on the chip.
        QCOMPARE(chipValue(path, addr), known ^ 0x2);
    }

    void tabOutThenWriteWritesTheShownValue_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Link>("link");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<quint32>("before");
        QTest::addColumn<quint32>("after");
        // Field 0 of the 32-bit register is bit 0, so 0 turns 0x...3F into 0x...3E.
        QTest::newRow("32-bit, USB, bit field") << anaFile << Link::Usb << 0 << "0" << 0xA000003Fu << 0xA000003Eu;
        // Field 2 is the top byte: 7 there turns 0xA000003F into 0x0700003F.
        QTest::newRow("32-bit, SPI, byte field") << anaFile << Link::Spi << 2 << "7" << 0xA000003Fu << 0x0700003Fu;
        QTest::newRow("8-bit, USB") << dig8File << Link::Usb << 1 << "0" << 0x61u << 0x60u;
        // Field 0 of the 8-bit register is bits 5..7: 0x61 is 011 00001, and 5 there gives 101
        // 00001, which is 0xA1.
        QTest::newRow("8-bit, SPI") << dig8File << Link::Spi << 0 << "5" << 0x61u << 0xA1u;
    }

    // The value shown after Tab is the pending value, and Ws writes it.
    void tabOutThenWriteWritesTheShownValue()
    {
        QFETCH(QString, path);
        QFETCH(Link, link);
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(quint32, before);
        QFETCH(quint32, after);
        const uint8_t addr = path == anaFile ? 0x10 : 0x20;
        setChipValue(path, addr, before);
        openPage(path, linkOf(link));
        list()->setCurrentRow(0);
        typeAndLeave(box(field), typed);
        QCOMPARE(box(field)->text(), typed);
        QCOMPARE(bitEditorValue(), after);
        QCOMPARE(hexBox()->text().toUInt(nullptr, 16), after);
        QCOMPARE(bank().record(0)->current, after);
        QVERIFY(marked(field));
        QCOMPARE(tag(0), QString("not written"));
        QCOMPARE(chipValue(path, addr), before); // leaving a field writes nothing

        // The write button sends the pending value; the chip then holds it, and the tag and the
        // unknown marks clear.
        click("writeRegsPushButton");
        QVERIFY(dialogs->texts.isEmpty());
        QCOMPARE(chipValue(path, addr), after);
        QCOMPARE(tag(0), QString());
        QVERIFY(bank().chipState(0).knowledge == RegChipState::Knowledge::Known);
        QVERIFY(!shownAsUnknown());
    }

    // A value typed in a field and not left still counts when a write button
    // (which takes no focus) is clicked.
    void writeTakesAFieldStillBeingEdited()
    {
        openPage(dig8File, usb.get());
        list()->setCurrentRow(2);
        box(0)->setFocus();
        box(0)->selectAll();
        // Typed but never left: the field has not committed its text when the button is clicked.
        QTest::keyClicks(box(0), "a5");
        click("writeRegsPushButton");
        // Row 2 of the 8-bit page is the register at 0x22, type 2.
        QCOMPARE(bench->chip().reg8(2, 0x22), uint8_t(0xA5));
        QCOMPARE(bitEditorValue(), 0xA5u);
    }

    void bitClickThenAnotherRegisterKeepsPending_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("bit");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("fieldText");
        // Bit 1 lies in field 1 (bits 1..5): 0x3F with bit 1 flipped leaves 11110 there, which is
        // 0x1e. On the 8-bit page, bit 5 lies in field 0 (bits 5..7): 0x61 becomes 0x41, and field
        // 0 reads 2.
        QTest::newRow("32-bit") << anaFile << 1 << 1 << "1e";
        QTest::newRow("8-bit") << dig8File << 5 << 0 << "2";
    }

    void bitClickThenAnotherRegisterKeepsPending()
    {
        QFETCH(QString, path);
        QFETCH(int, bit);
        QFETCH(int, field);
        QFETCH(QString, fieldText);
        const uint8_t addr = path == anaFile ? 0x10 : 0x20;
        const quint32 defaults = path == anaFile ? 0xA000003Fu : 0x61u;
        setChipValue(path, addr, defaults);
        openPage(path, usb.get());
        list()->setCurrentRow(0);
        // A read first makes the page agree with the chip, so the bit click is the only
        // difference.
        doubleClickRegister(0);
        const quint32 expected = defaults ^ (1u << bit);
        QTest::mouseClick(child<QPushButton>(qPrintable(QString("bit%1LineEdit").arg(bit))), Qt::LeftButton);
        QCOMPARE(bitEditorValue(), expected);
        QCOMPARE(box(field)->text(), fieldText);
        QVERIFY(marked(field));
        QCOMPARE(tag(0), QString("not written"));

        // Moving to another register keeps the pending edit and its tag.
        list()->setCurrentRow(1);
        QCOMPARE(tag(0), QString("not written"));
        list()->setCurrentRow(0);
        QCOMPARE(bitEditorValue(), expected);
        QCOMPARE(box(field)->text(), fieldText);
        QCOMPARE(bank().record(0)->current, expected);
        QCOMPARE(chipValue(path, addr), defaults);

        // Clicking it back makes the page agree with the chip again.
        QTest::mouseClick(child<QPushButton>(qPrintable(QString("bit%1LineEdit").arg(bit))), Qt::LeftButton);
        // The value equals the chip's again, so the tag clears without any write.
        QCOMPARE(tag(0), QString());
    }

    // A hex value typed and left is the pending value too; Return writes.
    void hexBoxLeftIsPendingReturnWrites()
    {
        openPage(dig8File, usb.get());
        list()->setCurrentRow(2);
        // Leaving the hex box after typing sets the pending value and updates the field boxes. The
        // chip's register stays 0.
        typeAndLeave(hexBox(), "3c");
        QCOMPARE(box(0)->text(), QString("3c"));
        QCOMPARE(bank().record(2)->current, 0x3Cu);
        QCOMPARE(bench->chip().reg8(2, 0x22), uint8_t(0));
        QCOMPARE(tag(2), QString("not written"));
        hexBox()->setFocus();
        hexBox()->selectAll();
        QTest::keyClicks(hexBox(), "3d");
        // Return in the hex box, unlike Tab, writes at once.
        QTest::keyClick(hexBox(), Qt::Key_Return);
        QCOMPARE(bench->chip().reg8(2, 0x22), uint8_t(0x3D));
        QCOMPARE(tag(2), QString());
        QVERIFY(box(0)->toolTip().contains("Return: writes the register to the chip at once"));
        QVERIFY(child<QWidget>("binHexLineEdit")->toolTip().contains("Return in the hex box: writes"));
    }

    void everyFailureBoxIsLogged_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("text");
        QTest::newRow("busy") << "busy"
                              << "Device busy,Please wait.";
        QTest::newRow("work mode") << "work mode"
                                   << "Set work mode fail.";
        QTest::newRow("no device") << "no device"
                                   << "Device not connected.";
    }

    void everyFailureBoxIsLogged()
    {
        QFETCH(QString, situation);
        QFETCH(QString, text);
        openPage(dig8File, spi.get());
        list()->setCurrentRow(2);
        // Three ways to fail before any value reaches the chip: the link is flagged busy, the
        // bridge does not answer the first report of the access, or the page has no device.
        if (situation == "busy")
            spi->setBusy(true);
        if (situation == "work mode")
            bench->bridgeModel().injectFault(SimSpiBridge::Fault::NoAnswer, 0);
        if (situation == "no device")
            setDevice(nullptr);
        QStringList loggedWhileBoxOpen;
        // The log is captured while the box is open, which proves each line is written before the
        // box appears, not after it is closed.
        dialogs->whileShown = [&] { loggedWhileBoxOpen = logTexts(); };
        QTest::keyClick(box(0), Qt::Key_Return);
        QCOMPARE(dialogs->texts, QStringList{text});
        // The logged line names row 2's register, TX_PWR at 0x22.
        QCOMPARE(loggedWhileBoxOpen, QStringList{text + " TX_PWR (22h)"});
        QCOMPARE(logTexts(), loggedWhileBoxOpen);
    }

    // The 8-bit page reaches the chip's registers, the download page's REG
    // row the bridge's own: a write on one path is read on every path to
    // the same space and never in the other.
    void registerSpacesAgreeAcrossPaths_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("regType");
        QTest::newRow("dig, type 2") << "rf_dig_8bit.ini" << 2;
        QTest::newRow("sfr, type 1") << "rf_sfr_8bit.ini" << 1;
    }

    void registerSpacesAgreeAcrossPaths()
    {
        QFETCH(QString, fileName);
        QFETCH(int, regType);
        // The register type is taken from the file's name. The old copy is removed first because
        // QFile::copy does not overwrite an existing file.
        const QString path = dir.filePath(fileName);
        QFile::remove(path);
        QVERIFY(QFile::copy(dig8File, path));
        // The bridge's own register 0x22 gets a value different from anything written to the chip,
        // so a read of the wrong space shows.
        bench->bridgeModel().setBridgeReg(0x22, 0x3C);
        openPage(path, spi.get());
        list()->setCurrentRow(2);
        box(0)->setText("a5");
        QTest::keyClick(box(0), Qt::Key_Return);
        QVERIFY(dialogs->texts.isEmpty());
        QCOMPARE(bench->chip().reg8(regType, 0x22), uint8_t(0xA5));
        uint8_t value = 0;
        // A read over the USB adapter of the same type and address sees the bridge page's write.
        QVERIFY(usb->readReg8(regType, 0x22, &value));
        QCOMPARE(value, uint8_t(0xA5));
        doubleClickRegister(2);
        QCOMPARE(bank().record(2)->current, 0xA5u);
        QVERIFY(bank().chipState(2).knowledge == RegChipState::Knowledge::Known);

        // The download page's debug access: the bridge register 0x22.
        DownloadChecks debug(spi.get());
        // An empty string means success. The value is the bridge's 0x3C, not the chip's 0xA5.
        QVERIFY(debug.readRegister(0x22, &value).isEmpty());
        QCOMPARE(value, uint8_t(0x3C));
        QVERIFY(debug.writeRegister(0x22, 0x5A).isEmpty());
        QCOMPARE(bench->bridgeModel().bridgeReg(0x22), uint8_t(0x5A));
        // Writing the bridge's own register did not touch the chip register the page shows.
        doubleClickRegister(2);
        QCOMPARE(bank().record(2)->current, 0xA5u);

        // A write over the USB adapter is read over the bridge.
        const uint8_t fromUsb = 0x77;
        QVERIFY(usb->writeReg8(regType, 0x22, &fromUsb));
        doubleClickRegister(2);
        QCOMPARE(bank().record(2)->current, 0x77u);

        // And the serial target reaches the same register.
        SimSerialTarget target(bench->chip());
        START_SIM_SERIAL_TARGET(target);
        // 115200 baud, 8 data bits, no parity, one stop bit, no flow control.
        QUART_Class uart(QString::fromStdString(target.portPath()), 115200, QSerialPortPlus::Data8,
                         QSerialPortPlus::NoParity, QSerialPortPlus::OneStop, QSerialPortPlus::NoFlowControl);
        QVERIFY(uart.open());
        QVERIFY(uart.readReg8(regType, 0x22, &value));
        QCOMPARE(value, uint8_t(0x77));
        const uint8_t fromUart = 0x66;
        QVERIFY(uart.writeReg8(regType, 0x22, &fromUart));
        // A serial write has no answer: the target thread may take it in
        // after the driver's pause on a loaded machine.
        QTRY_COMPARE_WITH_TIMEOUT(bench->chip().reg8(regType, 0x22), fromUart, 10000);
        doubleClickRegister(2);
        QCOMPARE(bank().record(2)->current, 0x66u);
        uart.close();
        QVERIFY(dialogs->texts.isEmpty());

        // Each page says which space it shows.
        QVERIFY(child<QLabel>("regStateLabel")
                    ->toolTip()
                    .startsWith(QString("Target chip register, register type %1").arg(regType)));
        QVERIFY(list()->item(2)->toolTip().contains("not the SPI bridge's own registers"));
        QHID_Download download(spi.get(), nullptr);
        auto *regLabel = download.findChild<QLabel *>("label_debug_reg");
        QVERIFY(regLabel && regLabel->toolTip().contains("SPI bridge adapter itself"));
    }

    // A file whose name gives no register type reaches no chip register, over
    // the bridge just as over the USB adapter: nothing seems to succeed.
    void fileWithoutTypeFailsOnEveryLink_data()
    {
        QTest::addColumn<Link>("link");
        QTest::newRow("SPI") << Link::Spi;
        QTest::newRow("USB") << Link::Usb;
    }

    void fileWithoutTypeFailsOnEveryLink()
    {
        QFETCH(Link, link);
        // This name gives no register type.
        const QString path = dir.filePath("rf_misc_8bit.ini");
        QFile::remove(path);
        QVERIFY(QFile::copy(dig8File, path));
        // Type 2 holds 0x11, so a write that fell back to type 2 would show.
        bench->chip().setReg8(2, 0x22, 0x11);
        openPage(path, linkOf(link));
        list()->setCurrentRow(2);
        // The bridge was plugged last in init(), so it is the last device. Its reports are checked
        // on the USB row too.
        SimHidDevice *bridge = bench->layer().devices().back();
        const size_t sentBefore = bridge->sentReports().size();
        box(0)->setText("a5");
        QTest::keyClick(box(0), Qt::Key_Return);
        doubleClickRegister(2);
        QCOMPARE(dialogs->texts, (QStringList{"Write failed.", "Read failed."}));
        const std::vector<SimReport> sent = bridge->sentReports();
        for (size_t i = sentBefore; i < sent.size(); ++i)
            QVERIFY(sent.at(i).at(2) != 0x00); // no register packet with operation byte 0
        for (int type = 1; type <= 3; ++type)
            QCOMPARE(bench->chip().reg8(type, 0x22), uint8_t(type == 2 ? 0x11 : 0));
        QVERIFY(shownAsUnknown());
        QCOMPARE(tag(2), QString("not written"));
    }

    // 32-bit registers: written over the bridge's latch, read over USB.
    void wideRegisterWrittenOverSpiReadsBackOverUsb()
    {
        openPage(anaFile, spi.get());
        list()->setCurrentRow(0);
        // Field 2 is bits 24..31; the page starts at the file's defaults 0xA000003F, so the write
        // sends 0x0500003F.
        box(2)->setText("5");
        QTest::keyClick(box(2), Qt::Key_Return);
        QVERIFY(dialogs->texts.isEmpty());
        uint32_t value = 0;
        // 32-bit registers are register type 3 over the USB adapter.
        QVERIFY(usb->readReg32(3, 0x10, &value));
        QCOMPARE(value, 0x0500003Fu);
        // The page then reads the value back through its own link.
        setDevice(usb.get());
        doubleClickRegister(0);
        QCOMPARE(bank().record(0)->current, 0x0500003Fu);
    }
};

// The pages are widgets, so the test needs a full application.
QTEST_MAIN(TestRegPageState)
#include "tst_regpagestate.moc"

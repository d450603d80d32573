// SPDX-License-Identifier: Apache-2.0
// Register commands of the engine against the simulated chip: what reaches
// the chip, what the bank keeps, and where a command over several registers
// stops when one register fails.
#include "link/QHID_SPI_Class.h"
#include "link/QHID_USB_Class.h"
#include "regs/RegBank.h"
#include "regs/RegDumpWriter.h"
#include "sim/SimBench.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Lets RegAccessResult be a test-data column and be read back from a spy's QVariant.
Q_DECLARE_METATYPE(RegAccessResult)

bool operator==(const RegValueRecord &a, const RegValueRecord &b)
{
    // QCOMPARE on records needs equality; both the previous and the current value must match.
    return a.previous == b.previous && a.current == b.current;
}

namespace {
// Both paths are built at compile time by joining REG_FIXTURES with the file name.
const QString anaFile = QStringLiteral(REG_FIXTURES "/rf_ana_bank.ini");
const QString dig8File = QStringLiteral(REG_FIXTURES "/rf_dig_8bit.ini");

// Addresses and defaults of the fixture banks.
const uint8_t anaAddr[] = {0x10, 0x11, 0x12, 0x13};
// Defaults in row order, matching anaAddr; the last register defaults to 0.
const quint32 anaDefaults[] = {0xA000003F, 0x3012, 0xABCD0000, 0};
const uint8_t digAddr[] = {0x20, 0x21, 0x22};

quint32 current(const RegBank &bank, int row)
{
    const std::optional<RegValueRecord> record = bank.record(row);
    // A row without a record gives 0xDEAD, a value no test here expects, so a missing record fails
    // the comparison instead of passing as 0.
    return record ? record->current : 0xDEAD;
}
} // namespace

class TestRegBank : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimBench> bench;
    // Owned by the bench; valid only until cleanup() resets it.
    SimHidDevice *adapter = nullptr;
    std::unique_ptr<QHID_Basic_Class> link;

    // Traffic is cleared after opening, so sentReports() holds only what the test itself sends;
    // openSpi() does not clear it.
    void openUsb()
    {
        adapter = bench->plugUsbAdapter();
        link = std::make_unique<QHID_USB_Class>();
        QVERIFY(link->open());
        adapter->clearTraffic();
    }

    void openSpi()
    {
        adapter = bench->plugBridge();
        link = std::make_unique<QHID_SPI_Class>();
        link->setNotifyWindow(NativeWindowHandle(0x1234)); // the bridge is opened for a window
        QVERIFY(link->open());
    }

    std::unique_ptr<RegBank> bankOn(const QString &path)
    {
        // The bank's access uses the test's link, so the link must stay open for as long as the
        // bank is in use.
        auto bank = std::make_unique<RegBank>(path);
        bank->access().setDevice(link.get());
        return bank;
    }

private slots:
    // Runs before every test function and every data row, so each starts from a fresh simulated
    // chip.
    void init() { bench = std::make_unique<SimBench>(); }

    void cleanup()
    {
        // The link is dropped before the bench that simulates its device.
        link.reset();
        bench.reset();
    }

    void fileDecidesWidthAndType()
    {
        RegBank ana(anaFile);
        QCOMPARE(ana.width(), RegWidth::Bits32);
        // The ana bank is type 3 and the 8-bit dig bank type 2, the same numbers
        // usbReachesAllRegisterTypes uses.
        QCOMPARE(ana.regType(), 3);
        QCOMPARE(ana.count(), 4);
        QCOMPARE(ana.names().at(1), QStringLiteral("增益寄存器"));
        RegBank dig(dig8File);
        QCOMPARE(dig.width(), RegWidth::Bits8);
        QCOMPARE(dig.regType(), 2);
    }

    void dumpAtOnceGivesDefaults()
    {
        RegBank bank(anaFile);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QVERIFY(bank.dump(out));
        // With no device, dump writes defaults as lower-case hex padded to the width: 8 digits for
        // 32-bit banks, 2 for 8-bit ones. Afterwards the record holds the default as both previous
        // and current.
        QCOMPARE(out.data(), RegDumpWriter::encoded(QStringLiteral(
                                 "TX_CFG,a000003f\n增益寄存器,00003012\nRX_CFG,abcd0000\nNO_FIELDS,00000000\n")));
        QCOMPARE(*bank.record(0), (RegValueRecord{0xA000003F, 0xA000003F}));

        RegBank dig(dig8File);
        QBuffer out8;
        out8.open(QIODevice::WriteOnly);
        QVERIFY(dig.dump(out8));
        QCOMPARE(out8.data(), RegDumpWriter::encoded(QStringLiteral("MODE_CTRL,61\n状态,0a\nTX_PWR,5f\n")));
    }

    void loadSetsValuesAndSendsNothing()
    {
        openUsb();
        auto bank = bankOn(anaFile);
        QBuffer in;
        // Names match in any case ("rx_cfg" is row 2); an unknown name or a line without a value
        // is skipped; extra fields are ignored; values are hex with or without 0x, so "33" is
        // 0x33.
        in.setData("rx_cfg,1\nnobody,5\nTX_CFG\nTX_CFG,0x22\nNO_FIELDS,ffffffff,extra\nTX_CFG,33\n");
        in.open(QIODevice::ReadOnly | QIODevice::Text);
        // Loaded rows in file order, repeats kept: row 0 appears twice.
        QCOMPARE(bank->load(in), (QVector<int>{2, 0, 3, 0}));
        QCOMPARE(*bank->record(2), (RegValueRecord{0xABCD0000, 1}));
        // The second load of row 0 moves 0x22 into previous.
        QCOMPARE(*bank->record(0), (RegValueRecord{0x22, 0x33}));
        QCOMPARE(current(*bank, 3), 0xFFFFFFFFu);
        // Row 1 never appeared, so it has no record.
        QVERIFY(!bank->record(1));
        QVERIFY(adapter->sentReports().empty());
    }

    void loadCutsToTheWidth()
    {
        RegBank bank(dig8File);
        QBuffer in;
        // 0x1FF on an 8-bit bank keeps only the low byte, 0xFF.
        in.setData("MODE_CTRL,01ff\n");
        in.open(QIODevice::ReadOnly | QIODevice::Text);
        bank.load(in);
        QCOMPARE(current(bank, 0), 0xFFu);
    }

    void readAllTakesTheChipValues()
    {
        openUsb();
        for (int row = 0; row < 4; ++row)
            bench->chip().setReg32(anaAddr[row], 0x01020300u + row);
        auto bank = bankOn(anaFile);
        const RegSequenceResult result = bank->readAll();
        QVERIFY(result.ok());
        QCOMPARE(result.lastRow, 3);
        for (int row = 0; row < 4; ++row)
            QCOMPARE(*bank->record(row), (RegValueRecord{anaDefaults[row], 0x01020300u + row}));
        QVERIFY(!link->isBusy());
    }

    void writeComposesFromTheFields()
    {
        openUsb();
        auto bank = bankOn(anaFile);
        bank->makeCurrent(0, bank->details(0));
        bank->setValue(0, 0xFFFFFFFF);
        QVERIFY(bank->writeRow(0));
        // Fields cover bits 31:24 and 5:0 only.
        QCOMPARE(bench->chip().reg32(0x10), 0xFF00003Fu);
        // The record keeps the value that was set as previous and the composed value as current.
        QCOMPARE(*bank->record(0), (RegValueRecord{0xFFFFFFFF, 0xFF00003F}));
        QVERIFY(bank->writeRow(3));
        QCOMPARE(bench->chip().reg32(0x13), 0u);
    }

    void sequenceStopsAtTheFailingRegister_data()
    {
        QTest::addColumn<bool>("write");
        QTest::addColumn<int>("k");
        // The failure falls on the first, a middle and the last register.
        for (int k : {0, 1, 3}) {
            QTest::addRow("read all, fails at %d", k) << false << k;
            QTest::addRow("write all, fails at %d", k) << true << k;
        }
    }

    void sequenceStopsAtTheFailingRegister()
    {
        QFETCH(bool, write);
        QFETCH(int, k);
        openUsb();
        for (int row = 0; row < 4; ++row)
            bench->chip().setReg32(anaAddr[row], 0x55000000u + row);
        // Makes access to anaAddr[k] on type 3 fail, as the results below show.
        bench->usbAdapterModel().setStalledRegister(3, anaAddr[k]);
        auto bank = bankOn(anaFile);
        QSignalSpy failures(&bank->access(), &RegAccess::failed);
        QSignalSpy accessed(bank.get(), &RegBank::accessing);
        QVector<bool> busyWhileReported;
        // Records whether the link is still busy at the moment each failure is reported.
        connect(&bank->access(), &RegAccess::failed, this, [&] { busyWhileReported << link->isBusy(); });

        const RegSequenceResult result = write ? bank->writeAll() : bank->readAll();

        QCOMPARE(result.failedRow, k);
        QCOMPARE(result.lastRow, k);
        QCOMPARE(result.failedName, bank->entry(k).name);
        QCOMPARE(result.failure, write ? RegAccessResult::WriteFailed : RegAccessResult::ReadFailed);
        QCOMPARE(failures.count(), 1);
        QCOMPARE(busyWhileReported, QVector<bool>{true});
        QVERIFY(!link->isBusy());
        // accessing fires for rows 0 through k, that is k+1 times.
        QCOMPARE(accessed.count(), k + 1);
        for (int row = 0; row < 4; ++row) {
            const quint32 chipValue = bench->chip().reg32(anaAddr[row]);
            if (row < k) {
                // Rows before the failure were done: a write puts the defaults on the chip, and a
                // read brings the chip values into the bank.
                QCOMPARE(chipValue, write ? anaDefaults[row] : 0x55000000u + row);
                QCOMPARE(current(*bank, row), write ? anaDefaults[row] : 0x55000000u + row);
            } else {
                // From the failing row on, the chip keeps the value set above.
                QCOMPARE(chipValue, 0x55000000u + row);
            }
        }
        // The failed register shows its default (a failed write keeps the new
        // value, a failed read changes nothing); registers after it were never reached.
        QCOMPARE(current(*bank, k), anaDefaults[k]);
        for (int row = k + 1; row < 4; ++row)
            QVERIFY(!bank->record(row));
    }

    void selectedRowsInTheGivenOrder()
    {
        openUsb();
        bench->chip().setReg32(0x12, 7);
        bench->chip().setReg32(0x10, 9);
        auto bank = bankOn(anaFile);
        QSignalSpy accessed(bank.get(), &RegBank::accessing);
        // Rows run in the order given, so lastRow is the last row listed, 0, not the highest.
        const RegSequenceResult result = bank->readRows({2, 0});
        QVERIFY(result.ok());
        QCOMPARE(result.lastRow, 0);
        QCOMPARE(accessed.takeFirst().at(0).toInt(), 2);
        QCOMPARE(accessed.takeFirst().at(0).toInt(), 0);
        QCOMPARE(current(*bank, 2), 7u);
        QCOMPARE(current(*bank, 0), 9u);
        QVERIFY(!bank->record(1));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<bool>("write");
        QTest::addColumn<RegAccessResult>("expected");
        QTest::addColumn<bool>("busyAfter");
        // Each situation fails at row 0 before any report is sent; only "busy" leaves the link
        // busy afterwards.
        QTest::newRow("not connected, read") << "unplugged" << false << RegAccessResult::NotConnected << false;
        QTest::newRow("no device, write") << "no device" << true << RegAccessResult::NotConnected << false;
        QTest::newRow("busy, read") << "busy" << false << RegAccessResult::Busy << true;
        QTest::newRow("busy, write") << "busy" << true << RegAccessResult::Busy << true;
        QTest::newRow("type 0, read") << "type 0" << false << RegAccessResult::ReadFailed << false;
        QTest::newRow("type 0, write") << "type 0" << true << RegAccessResult::WriteFailed << false;
    }

    void refusals()
    {
        QFETCH(QString, situation);
        QFETCH(bool, write);
        QFETCH(RegAccessResult, expected);
        QFETCH(bool, busyAfter);
        openUsb();
        QTemporaryDir dir;
        QString path = anaFile;
        if (situation == "type 0") {
            // The copy has the same contents under another name, so the name alone makes the bank
            // type 0, which fails both reads and writes.
            path = dir.filePath("rf_misc_bank.ini");
            QVERIFY(QFile::copy(anaFile, path));
        }
        auto bank = bankOn(path);
        if (situation == "unplugged")
            link->close();
        if (situation == "no device")
            bank->access().setDevice(nullptr);
        if (situation == "busy")
            link->setBusy(true);
        QSignalSpy failures(&bank->access(), &RegAccess::failed);
        const RegSequenceResult result = write ? bank->writeAll() : bank->readAll();
        QCOMPARE(result.failure, expected);
        QCOMPARE(result.failedRow, 0);
        QCOMPARE(failures.count(), 1);
        QCOMPARE(link->isBusy(), busyAfter);
        QVERIFY(adapter->sentReports().empty());
    }

    void messages_data()
    {
        QTest::addColumn<RegAccessResult>("result");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("not connected") << RegAccessResult::NotConnected << "LMREG"
                                       << "Device not connected.";
        // Only the busy message uses a different title.
        QTest::newRow("busy") << RegAccessResult::Busy << "warning"
                              << "Device busy,Please wait.";
        QTest::newRow("work mode") << RegAccessResult::WorkModeFailed << "LMREG"
                                   << "Set work mode fail.";
        QTest::newRow("read") << RegAccessResult::ReadFailed << "LMREG"
                              << "Read failed.";
        QTest::newRow("write") << RegAccessResult::WriteFailed << "LMREG"
                               << "Write failed.";
    }

    void messages()
    {
        QFETCH(RegAccessResult, result);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QCOMPARE(RegAccess::messageTitle(result), title);
        QCOMPARE(RegAccess::messageText(result), text);
    }

    // Over USB the chip answers both access widths on every register type;
    // its sfr and dig registers hold 8 bits, its ana registers 32.
    void usbReachesAllRegisterTypes_data()
    {
        QTest::addColumn<int>("regType");
        QTest::addColumn<int>("width");
        QTest::addColumn<quint32>("readBack");
        QTest::newRow("sfr 8") << 1 << 8 << 0xA5u;
        QTest::newRow("dig 8") << 2 << 8 << 0xA5u;
        QTest::newRow("ana 8") << 3 << 8 << 0xA5u;
        QTest::newRow("sfr 32") << 1 << 32 << 0xA5u;
        QTest::newRow("dig 32") << 2 << 32 << 0xA5u;
        // Only the 32-bit access to an ana register keeps all bits; every other case reads back
        // just the low byte of 0x123456A5.
        QTest::newRow("ana 32") << 3 << 32 << 0x123456A5u;
    }

    void usbReachesAllRegisterTypes()
    {
        QFETCH(int, regType);
        QFETCH(int, width);
        QFETCH(quint32, readBack);
        openUsb();
        RegAccess access(width == 8 ? RegWidth::Bits8 : RegWidth::Bits32, regType);
        access.setDevice(link.get());
        QCOMPARE(access.write(0x40, 0x123456A5), RegAccessResult::Ok);
        quint32 value = 0;
        QCOMPARE(access.read(0x40, &value), RegAccessResult::Ok);
        QCOMPARE(value, readBack);
        // width / 8 is the byte count: 1 or 4.
        QCOMPARE(bench->chip().readRegister(regType, 0x40, width / 8), readBack);
    }

    void spiCarries8BitAndWrites32()
    {
        openSpi();
        auto bank = bankOn(dig8File);
        // Register type 2 is the dig type, which the 8-bit bank uses.
        bench->chip().setReg8(2, digAddr[1], 0x3C);
        QVERIFY(bank->readRow(1));
        QCOMPARE(current(*bank, 1), 0x3Cu);
        QVERIFY(bank->writeRow(2));
        QCOMPARE(bench->chip().reg8(2, digAddr[2]), uint8_t(0x5F));

        auto ana = bankOn(anaFile);
        QSignalSpy failures(&ana->access(), &RegAccess::failed);
        // Over SPI a 32-bit read of the ana bank fails with ReadFailed, while the 32-bit write
        // below succeeds.
        QVERIFY(!ana->readRow(0));
        QCOMPARE(failures.takeFirst().at(0).value<RegAccessResult>(), RegAccessResult::ReadFailed);
        QVERIFY(ana->writeRow(0));
        QCOMPARE(bench->chip().reg32(0x10), 0xA000003Fu);
    }
};

// No widgets are used, so a GUI-less application object is enough.
QTEST_GUILESS_MAIN(TestRegBank)
#include "tst_regbank.moc"

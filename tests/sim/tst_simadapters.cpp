// SPDX-License-Identifier: Apache-2.0
// Bytes in, bytes out: the simulated USB adapter, SPI bridge and chip as the
// links reach them through the current HID layer.
#include "SimTestSupport.h"
#include "sim/SimBench.h"

#include <QtTest>

namespace {
// Returns prefix followed by fill bytes up to length in total, so a 6-byte answer head padded to
// 32 gains 26 zero bytes; expected answers compare as whole fixed-size reports, so prefix must not
// be longer than length.
QByteArray padded(const QByteArray &prefix, int length, char fill = 0)
{
    return prefix + QByteArray(length - prefix.size(), fill);
}
} // namespace

// Qt test fixture that sends raw reports to the simulated USB adapter and SPI bridge and checks
// the chip, bridge and adapter models directly; init and cleanup rebuild everything per test
// function and data row, so no row sees another row's writes.
class TestSimAdapters : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void usbRegisterWrite_data();
    void usbRegisterWrite();
    void usbRegisterRead_data();
    void usbRegisterRead();
    void usbAcceptsRfCommandsSilently_data();
    void usbAcceptsRfCommandsSilently();

    void bridgeAnswers_data();
    void bridgeAnswers();
    void bridgeWrite_data();
    void bridgeWrite();
    void bridgeLatchLandsInAna();
    void digPacketAddressesMirrorTheLinkMapping();

    void chipRegisterWidths();
    void chipIdIsSettable();
    void memoryProgramsLikeFlash();

private:
    // Owns the simulated bench; the two handles below are opened on paths of devices it plugs in.
    std::unique_ptr<SimBench> bench;
    std::unique_ptr<HidOsDevice> usbHandle;
    std::unique_ptr<HidOsDevice> bridgeHandle;
};

// Seeds the values the data rows rely on: sfr 0x10 = 0x3C, dig 0x81 = 0x5C, dig 0x33 = 0x77, ana
// 0x40 = 0xA1B2C3D4, bridge registers 1 = 0x04 and 12 = 0x08.
void TestSimAdapters::init()
{
    bench = std::make_unique<SimBench>();
    SimHidDevice *usb = bench->plugUsbAdapter();
    SimHidDevice *bridge = bench->plugBridge();
    usbHandle = HidOsLayer::current().open(usb->path());
    bridgeHandle = HidOsLayer::current().open(bridge->path());
    // A failed open stops the current test here instead of dereferencing a null handle later.
    QVERIFY(usbHandle && bridgeHandle);

    SimChip &chip = bench->chip();
    chip.setReg8(1, 0x10, 0x3C);
    chip.setReg8(2, 0x81, 0x5C);
    chip.setReg8(2, 0x33, 0x77);
    chip.setReg32(0x40, 0xA1B2C3D4);
    bench->bridgeModel().setBridgeReg(1, 0x04);
    bench->bridgeModel().setBridgeReg(12, 0x08);
}

// Closes both handles before the bench goes, so no handle outlives the bench whose devices it was
// opened on.
void TestSimAdapters::cleanup()
{
    usbHandle.reset();
    bridgeHandle.reset();
    bench.reset();
}

void TestSimAdapters::usbRegisterWrite_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("regType");
    QTest::addColumn<int>("addr");
    QTest::addColumn<uint>("expected"); // register value after the write (32 bits for type 3)

    // Payloads are [code, width, address, value bytes]; write codes 0x80, 0x82 and 0x84 select
    // register types 1, 2 and 3.
    QTest::newRow("sfr byte") << bytes({0x80, 1, 0x1F, 0x5A}) << 1 << 0x1F << 0x5Au;
    QTest::newRow("dig byte") << bytes({0x82, 1, 0x20, 0xA5}) << 2 << 0x20 << 0xA5u;
    QTest::newRow("ana word, MSB first") << bytes({0x84, 4, 0x07, 0x12, 0x34, 0x56, 0x78}) << 3 << 0x07 << 0x12345678u;
    // A width-1 write to a 32-bit register replaces only the low byte: 0xA1B2C3D4 becomes
    // 0xA1B2C399.
    QTest::newRow("ana byte keeps upper bits") << bytes({0x84, 1, 0x40, 0x99}) << 3 << 0x40 << 0xA1B2C399u;
    // Type 1 registers hold 8 bits, so of 0x12345678 only 0x78 is kept.
    QTest::newRow("sfr word keeps the low byte")
        << bytes({0x80, 4, 0x10, 0x12, 0x34, 0x56, 0x78}) << 1 << 0x10 << 0x78u;
    // The rejected rows expect the seeded value to survive: 0x3C at sfr 0x10, 0xA1B2C3D4 at ana
    // 0x40.
    QTest::newRow("unknown code ignored") << bytes({0x86, 1, 0x10, 0x5A}) << 1 << 0x10 << 0x3Cu;
    QTest::newRow("read code on 0xF2 ignored") << bytes({0x81, 1, 0x10, 0x5A}) << 1 << 0x10 << 0x3Cu;
    QTest::newRow("width 2 ignored") << bytes({0x80, 2, 0x10, 0x5A, 0x5A}) << 1 << 0x10 << 0x3Cu;
    // Width 4 is announced but only one value byte follows.
    QTest::newRow("short payload ignored") << bytes({0x84, 4, 0x40, 0x12}) << 3 << 0x40 << 0xA1B2C3D4u;
}

void TestSimAdapters::usbRegisterWrite()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, regType);
    QFETCH(int, addr);
    QFETCH(uint, expected);

    QCOMPARE(writeReport(*usbHandle, usbCommand(0xF2, 9, payload)), HidIoResult::Ok);
    // Type 3 is read as a full 32-bit register, the other types as bytes.
    const uint value = regType == 3 ? bench->chip().reg32(uint8_t(addr)) : bench->chip().reg8(regType, uint8_t(addr));
    QCOMPARE(value, expected);
    QCOMPARE(readReport(*usbHandle), QByteArray()); // writes are never answered
}

void TestSimAdapters::usbRegisterRead_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("answer"); // empty: no answer

    // Answers are [6, 0xF3, the request's sequence 0x2A, 0, width, data] padded to 32 bytes; read
    // codes are the write codes plus one. Chip id 0x2480 reads back as 0x24 at 0xFE and 0x80 at
    // 0xFF.
    QTest::newRow("chip id high") << bytes({0x81, 1, 0xFE}) << padded(bytes({6, 0xF3, 0x2A, 0, 1, 0x24}), 32);
    QTest::newRow("chip id low") << bytes({0x81, 1, 0xFF}) << padded(bytes({6, 0xF3, 0x2A, 0, 1, 0x80}), 32);
    QTest::newRow("dig byte") << bytes({0x83, 1, 0x33}) << padded(bytes({6, 0xF3, 0x2A, 0, 1, 0x77}), 32);
    // Reads return 32-bit values LSB first, the reverse of the MSB-first write payload: 0xA1B2C3D4
    // comes back as D4 C3 B2 A1.
    QTest::newRow("ana word, LSB first") << bytes({0x85, 4, 0x40})
                                         << padded(bytes({6, 0xF3, 0x2A, 0, 4, 0xD4, 0xC3, 0xB2, 0xA1}), 32);
    QTest::newRow("ana byte") << bytes({0x85, 1, 0x40}) << padded(bytes({6, 0xF3, 0x2A, 0, 1, 0xD4}), 32);
    QTest::newRow("unknown code") << bytes({0x87, 1, 0x10}) << QByteArray();
    QTest::newRow("write code on 0xF3") << bytes({0x80, 1, 0x10}) << QByteArray();
    QTest::newRow("width 3") << bytes({0x81, 3, 0x10}) << QByteArray();
    QTest::newRow("no address") << bytes({0x81, 1}) << QByteArray();
}

void TestSimAdapters::usbRegisterRead()
{
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, answer);

    QCOMPARE(writeReport(*usbHandle, usbCommand(0xF3, 0x2A, payload)), HidIoResult::Ok);
    QCOMPARE(readReport(*usbHandle), answer);
    // A zero-timeout read proves no second report is queued.
    QCOMPARE(readReport(*usbHandle, 0), QByteArray()); // exactly one answer
}

void TestSimAdapters::usbAcceptsRfCommandsSilently_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<bool>("recorded");

    // Commands 0xFA, 0xC8 and 0xC1 to 0xC3 are recorded whole; an unknown command or a report ID
    // other than 6 is not recorded.
    const SimReport channel = usbCommand(0xFA, 1, bytes({0x01, 0x28}));
    QTest::newRow("0xFA") << toBytes(channel) << true;
    for (int cmd : {0xC8, 0xC1, 0xC2, 0xC3})
        QTest::newRow(qPrintable(QString("0x%1").arg(cmd, 0, 16)))
            << toBytes(usbCommand(uint8_t(cmd), 2, bytes({0x00}))) << true;
    QTest::newRow("unknown command") << toBytes(usbCommand(0x55, 3, bytes({0x00}))) << false;
    SimReport otherId = usbCommand(0xFA, 4, bytes({0x01}));
    // Only the report ID byte changes, so the row isolates the ID check.
    otherId[0] = 5;
    QTest::newRow("report ID 5") << toBytes(otherId) << false;
}

void TestSimAdapters::usbAcceptsRfCommandsSilently()
{
    QFETCH(QByteArray, report);
    QFETCH(bool, recorded);

    QCOMPARE(writeReport(*usbHandle, toReport(report)), HidIoResult::Ok);
    QCOMPARE(readReport(*usbHandle), QByteArray());
    // init builds a fresh bench per row, so the list can hold at most this row's report.
    const std::vector<SimReport> rf = bench->usbAdapterModel().rfCommands();
    QCOMPARE(rf.size(), size_t(recorded ? 1 : 0));
    if (recorded)
        QCOMPARE(toBytes(rf.front()), report);
}

void TestSimAdapters::bridgeAnswers_data()
{
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<QByteArray>("answer"); // packet without report ID; empty: no answer

    // The first packet byte selects the kind: 1 version, 3 power, 7 read, 8 write, 9, 0x0B and
    // 0x0C download. Reads are [7, op, address low, middle, high, 2, count].
    QTest::newRow("version query") << bytes({1}) << padded("LM SPI Bridge V2.5.8", 64);
    QTest::newRow("power state") << bytes({3, 0, 3, 0, 12}) << padded(bytes({0xEE}), 64);
    QTest::newRow("power result") << bytes({3, 1, 2, 0, 12}) << padded(bytes({0xEE}), 64);
    QTest::newRow("read chip id (sfr)") << bytes({7, 0x32, 0xFE, 0, 0, 2, 2}) << padded(bytes({0x24, 0x80}), 64);
    QTest::newRow("read sfr 0x10") << bytes({7, 0x32, 0x10, 0, 0, 2, 1}) << padded(bytes({0x3C}), 64);
    // Dig register r sits at packet address 0x800 + ((r - 0x80) & 0xFF): 0x81 maps to 0x801, 0x33
    // to 0x8B3.
    QTest::newRow("read dig 0x81 at 0x801") << bytes({7, 0x22, 0x01, 0x08, 0, 2, 1}) << padded(bytes({0x5C}), 64);
    QTest::newRow("read dig 0x33 at 0x8B3") << bytes({7, 0x22, 0xB3, 0x08, 0, 2, 1}) << padded(bytes({0x77}), 64);
    QTest::newRow("read bridge register 1") << bytes({7, 0x42, 1, 0, 0, 2, 1}) << padded(bytes({0x04}), 64);
    QTest::newRow("read bridge register 12") << bytes({7, 0x42, 12, 0, 0, 2, 1}) << padded(bytes({0x08}), 64);
    QTest::newRow("read erased memory") << bytes({7, 0x02, 0x00, 0x01, 0, 2, 3})
                                        << padded(bytes({0xFF, 0xFF, 0xFF}), 64);
    // An unknown read op still answers, with 64 zero bytes, unlike unknown packet kinds.
    QTest::newRow("read unknown op") << bytes({7, 0x55, 0x10, 0, 0, 2, 1}) << QByteArray(64, 0);
    QTest::newRow("download finish") << bytes({0x09}) << padded(bytes({0x09}), 64);
    QTest::newRow("download start") << bytes({0x0C, 0x00, 0x02, 0, 0, 0x02, 0x00, 0, 0}) << QByteArray();
    QTest::newRow("download data") << bytes({0x0B, 1, 2, 3}) << QByteArray();
    QTest::newRow("write packet") << bytes({8, 0x31, 0x20, 0, 0, 2, 1, 0x11}) << QByteArray();
    QTest::newRow("unknown packet") << bytes({0x77, 1, 2}) << QByteArray();
}

void TestSimAdapters::bridgeAnswers()
{
    QFETCH(QByteArray, packet);
    QFETCH(QByteArray, answer);

    QCOMPARE(writeReport(*bridgeHandle, bridgePacket(packet)), HidIoResult::Ok);
    // Answers carry a leading report ID 0, making 65 bytes.
    QCOMPARE(readReport(*bridgeHandle), answer.isEmpty() ? QByteArray() : QByteArray(1, 0) + answer);
    QCOMPARE(readReport(*bridgeHandle, 0), QByteArray());
}

void TestSimAdapters::bridgeWrite_data()
{
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<QString>("space");
    QTest::addColumn<int>("addr");
    QTest::addColumn<QByteArray>("expected");

    // Writes are [8, op, address low, middle, high, 2, count, data]; write ops are the read ops
    // minus one: 0x31 sfr, 0x21 dig, 0x41 bridge, 0x01 memory.
    QTest::newRow("sfr 0x1F") << bytes({8, 0x31, 0x1F, 0, 0, 2, 1, 0xAB}) << "sfr" << 0x1F << bytes({0xAB});
    QTest::newRow("sfr, upper address bits dropped")
        << bytes({8, 0x31, 0x1F, 0x01, 0, 2, 1, 0xAC}) << "sfr" << 0x1F << bytes({0xAC});
    QTest::newRow("dig 0x81 at 0x801") << bytes({8, 0x21, 0x01, 0x08, 0, 2, 1, 0xCD}) << "dig" << 0x81 << bytes({0xCD});
    QTest::newRow("dig 0x38 at 0x8B8") << bytes({8, 0x21, 0xB8, 0x08, 0, 2, 1, 0x11}) << "dig" << 0x38 << bytes({0x11});
    // 0x901 falls outside the 0x800 window, so dig 0x81 keeps its seeded 0x5C.
    QTest::newRow("dig outside 0x800 window ignored")
        << bytes({8, 0x21, 0x01, 0x09, 0, 2, 1, 0xCD}) << "dig" << 0x81 << bytes({0x5C});
    QTest::newRow("bridge work mode") << bytes({8, 0x41, 1, 0, 0, 2, 1, 2}) << "bridge" << 1 << bytes({2});
    QTest::newRow("bridge registers 2 and 3")
        << bytes({8, 0x41, 2, 0, 0, 2, 2, 0xA5, 0xC3}) << "bridge" << 2 << bytes({0xA5, 0xC3});
    // The memory address takes all three address bytes: 0xF7 + (0x1F << 8) = 0x1FF7; the next row
    // gives 0x34 + (0x12 << 8) + (0x01 << 16) = 0x11234.
    QTest::newRow("page data (page 0x1F, byte 0xF7)") << bytes({8, 0x01, 0xF7, 0x1F, 0, 2, 4, 0x24, 0x5D, 0x20, 0xD8})
                                                      << "memory" << 0x1FF7 << bytes({0x24, 0x5D, 0x20, 0xD8});
    QTest::newRow("block data, 24-bit address")
        << bytes({8, 0x01, 0x34, 0x12, 0x01, 2, 2, 0x5A, 0xA5}) << "memory" << 0x11234 << bytes({0x5A, 0xA5});
    QTest::newRow("unknown op ignored") << bytes({8, 0x55, 0x10, 0, 0, 2, 1, 0x99}) << "sfr" << 0x10 << bytes({0x3C});
}

void TestSimAdapters::bridgeWrite()
{
    QFETCH(QByteArray, packet);
    QFETCH(QString, space);
    QFETCH(int, addr);
    QFETCH(QByteArray, expected);

    QCOMPARE(writeReport(*bridgeHandle, bridgePacket(packet)), HidIoResult::Ok);
    QByteArray actual;
    // Collects expected.size() consecutive registers starting at addr; memory is read separately
    // because its address does not fit in a byte.
    for (int i = 0; i < expected.size(); ++i) {
        const uint8_t reg = uint8_t(addr + i);
        if (space == "sfr")
            actual.append(char(bench->chip().reg8(1, reg)));
        else if (space == "dig")
            actual.append(char(bench->chip().reg8(2, reg)));
        else if (space == "bridge")
            actual.append(char(bench->bridgeModel().bridgeReg(reg)));
    }
    if (space == "memory")
        actual = toBytes(bench->chip().memory(uint32_t(addr), uint32_t(expected.size())));
    QCOMPARE(actual, expected);
    QCOMPARE(readReport(*bridgeHandle), QByteArray());
}

// What the bridge link's writeReg32(3, 0x21, 0xCAFEF00D) sends.
void TestSimAdapters::bridgeLatchLandsInAna()
{
    // The 32-bit value split into bytes, lowest first, one per latch register.
    const uint8_t lowToHigh[] = {0x0D, 0xF0, 0xFE, 0xCA};
    for (int i = 0; i < 4; ++i) {
        // Dig registers 0x38 to 0x3B map to packet addresses 0x8B8 to 0x8BB, e.g. (0x38 - 0x80) &
        // 0xFF = 0xB8.
        const int k = (0x38 + i - 0x80) & 0xFF;
        QCOMPARE(writeReport(*bridgeHandle, bridgePacket(bytes({8, 0x21, k, 0x08, 0, 2, 1, lowToHigh[i]}))),
                 HidIoResult::Ok);
    }
    // The four byte writes only latch; ana 0x21 stays at its initial zero.
    QCOMPARE(bench->chip().reg32(0x21), 0u); // nothing stored before the address write
    // Dig 0x3C maps to 0x8BC; writing the target ana address 0x21 there commits the latched
    // 0xCAFEF00D.
    const int store = (0x3C - 0x80) & 0xFF;
    QCOMPARE(writeReport(*bridgeHandle, bridgePacket(bytes({8, 0x21, store, 0x08, 0, 2, 1, 0x21}))), HidIoResult::Ok);
    QCOMPARE(bench->chip().reg32(0x21), 0xCAFEF00Du);
    // The commit touches only the addressed register.
    QCOMPARE(bench->chip().reg32(0x40), 0xA1B2C3D4u);
}

void TestSimAdapters::digPacketAddressesMirrorTheLinkMapping()
{
    SimChip chip;
    for (int reg = 0; reg < 256; ++reg) {
        // The latch store register is left out of the plain byte round trip.
        if (reg == SimChip::LatchStoreReg)
            continue;
        // Mirrors the mapping above across the whole range, e.g. register 0x00 maps to 0x880 and
        // 0xFF to 0x87F.
        const uint32_t packetAddr = 0x800 + ((reg - 0x80) & 0xFF);
        // Every register gets a value that differs from its neighbours', so a swapped address
        // would show.
        const uint8_t value = uint8_t(reg ^ 0x5A);
        chip.spiWrite(SimChip::OpDigWrite, packetAddr, &value, 1);
        uint8_t back = 0;
        chip.spiRead(SimChip::OpDigRead, packetAddr, &back, 1);
        QCOMPARE(chip.reg8(2, uint8_t(reg)), value);
        QCOMPARE(back, value);
    }
}

void TestSimAdapters::chipRegisterWidths()
{
    SimChip chip;
    // A width-1 write replaces only the low byte: 0x11223344 becomes 0x112233AB.
    chip.writeRegister(3, 0x05, 0x11223344, 4);
    chip.writeRegister(3, 0x05, 0xAB, 1);
    QCOMPARE(chip.reg32(0x05), 0x112233ABu);
    QCOMPARE(chip.readRegister(3, 0x05, 1), 0xABu);
    QCOMPARE(chip.readRegister(3, 0x05, 4), 0x112233ABu);
    // Dig registers are 8 bits, so of 0x1234 only 0x34 remains.
    chip.writeRegister(2, 0x05, 0x1234, 4);
    QCOMPARE(chip.readRegister(2, 0x05, 4), 0x34u);
    chip.writeRegister(1, 0x05, 0x77, 2); // no such width
    QCOMPARE(chip.reg8(1, 0x05), uint8_t(0));
    chip.writeRegister(4, 0x05, 0x77, 1); // no such space
    QCOMPARE(chip.readRegister(4, 0x05, 1), 0u);
}

void TestSimAdapters::chipIdIsSettable()
{
    SimChip chip;
    // The default id 0x2480 is split across sfr 0xFE (high) and 0xFF (low).
    QCOMPARE(chip.readRegister(1, 0xFE, 1) << 8 | chip.readRegister(1, 0xFF, 1), 0x2480u);
    chip.setChipId(0x2483);
    QCOMPARE(chip.reg8(1, 0xFE), uint8_t(0x24));
    QCOMPARE(chip.reg8(1, 0xFF), uint8_t(0x83));
}

void TestSimAdapters::memoryProgramsLikeFlash()
{
    SimChip chip;
    const uint8_t first[] = {0xF0, 0x0F};
    const uint8_t second[] = {0x3C, 0xFF};
    // Programming ANDs new data into the cell: 0xF0 & 0x3C = 0x30, 0x0F & 0xFF = 0x0F.
    chip.spiWrite(SimChip::OpMemoryWrite, 0x100, first, 2);
    chip.spiWrite(SimChip::OpMemoryWrite, 0x100, second, 2);
    QCOMPARE(toBytes(chip.memory(0x100, 2)), bytes({0x30, 0x0F})); // bits only clear

    const uint8_t tail[] = {1, 2, 3};
    // Only the first byte fits in the last cell, and memory() stops at the end, returning one byte
    // instead of eight.
    chip.spiWrite(SimChip::OpMemoryWrite, SimChip::MemorySize - 1, tail, 3); // clipped at the end
    QCOMPARE(toBytes(chip.memory(SimChip::MemorySize - 1, 8)), bytes({1}));

    // Erasing returns cells to 0xFF, which later programming can clear again.
    chip.eraseMemory();
    QCOMPARE(toBytes(chip.memory(0x100, 2)), bytes({0xFF, 0xFF}));
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestSimAdapters)
#include "tst_simadapters.moc"

// SPDX-License-Identifier: Apache-2.0
// The USB and SPI links reading and writing chip registers through the
// kernel's HID stack (uhid devices driven by the simulated adapters).
#include "UhidTestEnvironment.h"

#include "link/QHID_SPI_Class.h"
#include "link/QHID_USB_Class.h"
#include "sim/SimSpiBridge.h"
#include "sim/uhid/UhidFrontEnd.h"

#include <QtTest>

#include <memory>

// The USB and SPI links are opened once in initTestCase and shared by every slot. cleanupTestCase
// closes them before destroying the bench, so the uhid devices outlive the links that use them.
class TestVmLinks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void linksOpenAndSeeTheChip_data();
    void linksOpenAndSeeTheChip();
    void register8RoundTrip_data();
    void register8RoundTrip();
    void register32Write_data();
    void register32Write();
    void usbRegister32Read();
    void spiBridgeAnswersFirmwareAndWorkMode();
    void usbAnswerDrivenReadsThroughTheKernel();

private:
    QHID_Basic_Class *link(const QString &kind);
    void addLinkRows();

    std::unique_ptr<UhidFrontEnd> bench;
    std::unique_ptr<QHID_USB_Class> usb;
    std::unique_ptr<QHID_SPI_Class> spi;
};

void TestVmLinks::initTestCase()
{
    SKIP_WITHOUT_UHID();
    bench = std::make_unique<UhidFrontEnd>(1, 1);
    std::string error;
    // The devices are plugged before the links are created, so open() can find them.
    QVERIFY2(bench->plugAll(&error), error.c_str());
    usb = std::make_unique<QHID_USB_Class>();
    spi = std::make_unique<QHID_SPI_Class>();
    spi->setNotifyWindow(NativeWindowHandle(1));
    QVERIFY(usb->open());
    QVERIFY(spi->open());
}

void TestVmLinks::cleanupTestCase()
{
    // The pointers may be null when initTestCase stopped early, for example when uhid is missing,
    // so closing is guarded.
    if (usb)
        usb->close();
    if (spi)
        spi->close();
    // The links are released before the bench, in the same order as the closes above.
    usb.reset();
    spi.reset();
    bench.reset();
}

QHID_Basic_Class *TestVmLinks::link(const QString &kind)
{
    // Any kind other than "usb" selects the SPI link. The static_cast gives both branches of ?:
    // the same pointer type.
    return kind == "usb" ? static_cast<QHID_Basic_Class *>(usb.get()) : spi.get();
}

// Only declares the shared "kind" column; each _data function adds its own rows.
void TestVmLinks::addLinkRows()
{
    QTest::addColumn<QString>("kind");
}

void TestVmLinks::linksOpenAndSeeTheChip_data()
{
    addLinkRows();
    QTest::newRow("usb") << "usb";
    QTest::newRow("spi") << "spi";
}

// Each link must be open and pass checkChipId. The test then reads single bytes at 0xFE and 0xFF
// of register type 1 and expects 0x24 and 0x80.
void TestVmLinks::linksOpenAndSeeTheChip()
{
    QFETCH(QString, kind);
    QHID_Basic_Class *device = link(kind);
    QVERIFY(device->isOpen());
    QVERIFY(device->checkChipId());
    uint8_t high = 0;
    uint8_t low = 0;
    QVERIFY(device->readReg8(1, 0xFE, &high));
    QVERIFY(device->readReg8(1, 0xFF, &low));
    QCOMPARE(int(high), 0x24);
    QCOMPARE(int(low), 0x80);
}

void TestVmLinks::register8RoundTrip_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("regType");
    QTest::addColumn<int>("addr");
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("setByChip");
    // Each setByChip is the bitwise complement of written (0xA5 and 0x5A, 0x3C and 0xC3, and so
    // on). A read that merely returned the value written earlier therefore fails.
    QTest::newRow("usb sfr") << "usb" << 1 << 0x12 << 0xA5 << 0x5A;
    QTest::newRow("usb dig") << "usb" << 2 << 0x01 << 0x3C << 0xC3;
    QTest::newRow("spi sfr") << "spi" << 1 << 0x21 << 0x96 << 0x69;
    QTest::newRow("spi dig") << "spi" << 2 << 0x85 << 0x0F << 0xF0;
}

void TestVmLinks::register8RoundTrip()
{
    QFETCH(QString, kind);
    QFETCH(int, regType);
    QFETCH(int, addr);
    QFETCH(int, written);
    QFETCH(int, setByChip);
    QHID_Basic_Class *device = link(kind);

    const uint8_t value = uint8_t(written);
    // The value is passed by pointer. The write succeeding only means the report was handed over,
    // hence the QTRY on the chip model below.
    QVERIFY(device->writeReg8(regType, uint32_t(addr), &value));
    // A write returns once the kernel took the report; the adapter applies
    // it a moment later.
    QTRY_COMPARE(int(bench->chip().reg8(regType, uint8_t(addr))), written);

    // The value is set straight in the chip model, bypassing the link, so the read can only match
    // if it really went through the kernel to the adapter.
    bench->chip().setReg8(regType, uint8_t(addr), uint8_t(setByChip));
    uint8_t read = 0;
    QVERIFY(device->readReg8(regType, uint32_t(addr), &read));
    QCOMPARE(int(read), setByChip);
}

void TestVmLinks::register32Write_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("addr");
    QTest::addColumn<uint>("value");
    QTest::newRow("usb ana") << "usb" << 0x10 << 0x12345678u;
    QTest::newRow("spi ana") << "spi" << 0x22 << 0xCAFEF00Du;
}

void TestVmLinks::register32Write()
{
    QFETCH(QString, kind);
    QFETCH(int, addr);
    QFETCH(uint, value);
    const uint32_t written = value;
    // Register type 3 carries 32-bit values; the address is narrowed to one byte, as the rows 0x10
    // and 0x22 fit.
    QVERIFY(link(kind)->writeReg32(3, uint8_t(addr), &written));
    // This is a QTRY for the same reason as in the 8-bit test: the adapter applies the report
    // after the write call returns.
    QTRY_COMPARE(bench->chip().reg32(uint8_t(addr)), written);
}

void TestVmLinks::usbRegister32Read()
{
    // The 32-bit read is only exercised over USB: the model is preset, then read back through the
    // link.
    bench->chip().setReg32(0x31, 0x89ABCDEFu);
    uint32_t value = 0;
    QVERIFY(usb->readReg32(3, 0x31, &value));
    QCOMPARE(value, 0x89ABCDEFu);
}

void TestVmLinks::spiBridgeAnswersFirmwareAndWorkMode()
{
    // Reaches the bridge model behind the front end, so the test can compare the link's answers
    // with its registers directly.
    auto &bridge = static_cast<SimSpiBridge &>(bench->bridge(0).model());
    QVERIFY(spi->checkFirmwareVersion());
    // The work mode is compared with whatever the model holds after setWorkMode(0), rather than
    // with a fixed number.
    QVERIFY(spi->setWorkMode(0));
    uint8_t mode = 0xFF;
    QVERIFY(spi->readBridgeReg(SimSpiBridge::WorkModeReg, &mode));
    QCOMPARE(int(mode), int(bridge.bridgeReg(SimSpiBridge::WorkModeReg)));

    // Register 3 is set in the model only, so 0x77 can reach the link solely through a bridge
    // register read.
    bridge.setBridgeReg(3, 0x77);
    uint8_t status = 0;
    QVERIFY(spi->readBridgeReg(3, &status));
    QCOMPARE(int(status), 0x77);
}

// 64 reads in a row without fixed pauses: each is served when the adapter's
// answer comes up through hidraw instead of after the fixed pause.
void TestVmLinks::usbAnswerDrivenReadsThroughTheKernel()
{
    // Fills type-2 registers 0x40 to 0x7F with 0xC5 ^ (i*3): for example i=0 gives 0xC5, i=1 gives
    // 0xC6, i=2 gives 0xC3. Since i*3 stays below 256, all 64 values differ, so an answer shifted
    // by one read fails the compare.
    const int reads = 64;
    for (int i = 0; i < reads; ++i)
        bench->chip().setReg8(2, uint8_t(0x40 + i), uint8_t(0xC5 ^ (i * 3)));
    // Turns off the fixed pauses, so each read waits only for the adapter's answer.
    usb->setFixedPauses(false);

    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < reads; ++i) {
        uint8_t value = 0;
        QVERIFY2(usb->readReg8(2, uint32_t(0x40 + i), &value), qPrintable(QString("read %1").arg(i)));
        QCOMPARE(int(value), int(uint8_t(0xC5 ^ (i * 3))));
    }
    const qint64 elapsed = timer.elapsed();
    // With pauses the reads take at least 64 × 100 = 6400 ms; the check requires less than that.
    const qint64 fixedPauseMs = 100;
    qInfo("%d answer-driven reads through uhid: %lld ms", reads, elapsed);
    // With the pauses the same reads cannot take less than this.
    QVERIFY2(elapsed < reads * fixedPauseMs, qPrintable(QString("%1 ms").arg(elapsed)));
}

QTEST_GUILESS_MAIN(TestVmLinks)
#include "tst_vmlinks.moc"

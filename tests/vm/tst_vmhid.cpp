// SPDX-License-Identifier: Apache-2.0
// The HID access classes on the real kernel HID stack: hidapi over hidraw
// nodes that uhid devices driven by the simulated adapters provide.
#include "UhidTestEnvironment.h"

#include "HID/Hid"
#include "link/RegisterAccessCode.h"
#include "sim/SimSpiBridge.h"
#include "sim/SimUsbAdapter.h"
#include "sim/uhid/UhidFrontEnd.h"

#include <QElapsedTimer>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

constexpr int ReadReportOk = 65; // CHid counts the report ID byte

// Version query packet of the bridge: its answer carries the firmware text.
std::array<uint8_t, 64> versionQuery()
{
    std::array<uint8_t, 64> packet{};
    packet[0] = SimSpiBridge::PacketVersion;
    return packet;
}

// The USB adapter's one-byte read of the chip id's high byte (type 1,
// 0xFE): [6, 0xF3, sequence, 3, read code, width, address].
void usbReadCommand(uint8_t *report, uint8_t sequence)
{
    uint8_t readCode = 0;
    RegisterAccessCode::readCode(1, &readCode);
    std::memset(report, 0xFF, 33);
    const uint8_t command[] = {SimUsbAdapter::ReportId, SimUsbAdapter::CmdReadRegister, sequence, 3, readCode, 1, 0xFE};
    std::memcpy(report, command, sizeof command);
}

} // namespace

class TestVmHid : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void enumerationListsTheAdapters();
    void reportLengthsComeFromTheDescriptor_data();
    void reportLengthsComeFromTheDescriptor();
    void chidFindsAndOpensTheBridge();
    void chidReadTimeoutLeavesNothingPending();
    void tableOpensSlotZeroAndOne();
    void tableReadTimeoutLeavesNothingPending();
    void tableRefusesReportsLongerThanTheBuffer();
    void fullInputQueueKeepsTheOldestReports();
    void everyOpenHandleGetsEachReport();
    void roundTripTimePerReport_data();
    void roundTripTimePerReport();

private:
    // Output reports both USB adapters have answered so far. Waiting for it
    // to grow puts the answer in the kernel's queue before the table's
    // 30 ms read starts, however slow the emulated machine is at the moment.
    // Sampled only once settled: an answer the host has already read may
    // still be uncounted.
    uint64_t usbAnswers() const;
    bool usbAnswersSettled() const;

    std::unique_ptr<UhidFrontEnd> bench;
    HidDevHandle bridgeHandle = nullptr;
    CHid bridge;
};

uint64_t TestVmHid::usbAnswers() const
{
    return bench->usbAdapter(0).outputReportsAnswered() + bench->usbAdapter(1).outputReportsAnswered();
}

bool TestVmHid::usbAnswersSettled() const
{
    return UhidTestEnvironment::waitForAnswersCounted({&bench->usbAdapter(0), &bench->usbAdapter(1)});
}

void TestVmHid::initTestCase()
{
    SKIP_WITHOUT_UHID();
    bench = std::make_unique<UhidFrontEnd>(1, 2);
    std::string error;
    QVERIFY2(bench->plugAll(&error), error.c_str());
}

void TestVmHid::cleanupTestCase()
{
    if (bridgeHandle)
        bridge.Close(bridgeHandle);
    bench.reset();
}

void TestVmHid::enumerationListsTheAdapters()
{
    int bridges = 0;
    int usbAdapters = 0;
    for (const HidInterfaceInfo &info : HidOsLayer::current().enumerate()) {
        QVERIFY(QString::fromStdString(info.path).startsWith("/dev/hidraw"));
        if (info.vendorId != HID_VENDOR_ID)
            continue;
        bridges += info.productId == HID_BRIDGE_PRODUCT_ID;
        usbAdapters += info.productId == HID_USB_ADAPTER_PRODUCT_ID;
    }
    QCOMPARE(bridges, 1);
    QCOMPARE(usbAdapters, 2);
}

void TestVmHid::reportLengthsComeFromTheDescriptor_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("input");
    QTest::addColumn<int>("output");
    // The bridge numbers no reports; the ID byte is counted all the same.
    QTest::newRow("bridge") << "bridge" << 65 << 65;
    QTest::newRow("usb adapter") << "usb" << 32 << 32;
}

void TestVmHid::reportLengthsComeFromTheDescriptor()
{
    QFETCH(QString, kind);
    QFETCH(int, input);
    QFETCH(int, output);
    UhidDevice &device = kind == "bridge" ? bench->bridge(0) : bench->usbAdapter(0);
    std::unique_ptr<HidOsDevice> open = HidOsLayer::current().open(device.hidrawPath());
    QVERIFY(open);
    const HidReportLengths lengths = open->reportLengths();
    QCOMPARE(int(lengths.input), input);
    QCOMPARE(int(lengths.output), output);
}

void TestVmHid::chidFindsAndOpensTheBridge()
{
    uint32_t count = 0;
    QVERIFY(bridge.Open(NativeWindowHandle(1), &count, bridgeHandle));
    QCOMPARE(count, 1u);
    QVERIFY(bridgeHandle);

    const auto query = versionQuery();
    QCOMPARE(bridge.WriteReport(bridgeHandle, query.data(), 64, 100), 64u);
    uint8_t answer[64] = {};
    QCOMPARE(bridge.ReadReport(bridgeHandle, answer, 64, 1000), uint32_t(ReadReportOk));
    const QByteArray text(reinterpret_cast<const char *>(answer), 64);
    QVERIFY2(text.contains("V2.5.8"), text.toHex().constData());
}

void TestVmHid::chidReadTimeoutLeavesNothingPending()
{
    QVERIFY(bridgeHandle);
    // The previous test's answer may still be uncounted.
    QVERIFY(UhidTestEnvironment::waitForAnswersCounted({&bench->bridge(0)}));
    const uint64_t answeredBefore = bench->bridge(0).outputReportsAnswered();
    uint8_t answer[64] = {};
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(bridge.ReadReport(bridgeHandle, answer, 64, 50), HID_TIMEOUT_RESULT);
    QVERIFY2(timer.elapsed() >= 45, qPrintable(QString::number(timer.elapsed())));
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));

    // The next exchange gets its own answer: no read was left behind to
    // swallow it.
    const auto query = versionQuery();
    QCOMPARE(bridge.WriteReport(bridgeHandle, query.data(), 64, 100), 64u);
    QCOMPARE(bridge.ReadReport(bridgeHandle, answer, 64, 1000), uint32_t(ReadReportOk));
    QVERIFY(QByteArray(reinterpret_cast<const char *>(answer), 64).contains("V2.5.8"));
    QTRY_COMPARE(bench->bridge(0).outputReportsAnswered(), answeredBefore + 1);
    QVERIFY(UhidTestEnvironment::waitForAnswersCounted({&bench->bridge(0)}));
    QCOMPARE(bench->bridge(0).outputReportsAnswered(), answeredBefore + 1);
    QCOMPARE(bridge.ReadReport(bridgeHandle, answer, 64, 30), HID_TIMEOUT_RESULT);
}

void TestVmHid::tableOpensSlotZeroAndOne()
{
    CHidDeviceTable table;
    QCOMPARE(table.GetDeviceCount(HID_VENDOR_ID, HID_USB_ADAPTER_PRODUCT_ID), 2);
    QCOMPARE(table.OpenDevice(0, HID_VENDOR_ID, HID_USB_ADAPTER_PRODUCT_ID, 0), int(HID_OK));
    QCOMPARE(table.OpenDevice(1, HID_VENDOR_ID, HID_USB_ADAPTER_PRODUCT_ID, 0), int(HID_OK));
    QCOMPARE(table.OpenDevice(1, HID_VENDOR_ID, HID_USB_ADAPTER_PRODUCT_ID, 0), int(HID_SLOT_ALREADY_OPEN));
    QCOMPARE(table.OpenDevice(2, HID_VENDOR_ID, HID_USB_ADAPTER_PRODUCT_ID, 0), int(HID_NO_DEVICE));
    QCOMPARE(table.openCountValue(), 2);
    QCOMPARE(int(table.inputReportLengthValue()), 32);
    QCOMPARE(int(table.outputReportLengthValue()), 32);

    // Each slot reaches its own adapter, and both answer through the kernel.
    UhidDevice *adapters[] = {&bench->usbAdapter(0), &bench->usbAdapter(1)};
    QVERIFY(usbAnswersSettled());
    uint64_t before[] = {adapters[0]->outputReportsAnswered(), adapters[1]->outputReportsAnswered()};
    for (int slot = 0; slot < 2; ++slot) {
        uint8_t report[33];
        usbReadCommand(report, uint8_t(0x40 + slot));
        QVERIFY(usbAnswersSettled());
        const uint64_t answered = usbAnswers();
        QCOMPARE(table.WriteReport(report, 33, slot), int(HID_OK));
        QTRY_COMPARE(usbAnswers(), answered + 1);
        uint8_t answer[33] = {SimUsbAdapter::ReportId};
        QCOMPARE(table.ReadReport(answer, 33, slot), int(HID_OK));
        QCOMPARE(int(answer[0]), int(SimUsbAdapter::ReportId));
        QCOMPARE(int(answer[1]), int(SimUsbAdapter::CmdReadRegister));
        QCOMPARE(int(answer[2]), 0x40 + slot);
        QCOMPARE(int(answer[5]), 0x24); // chip id high byte at 0xFE
    }
    // hidraw numbering decides which adapter is slot 0; each got one command.
    QVERIFY(usbAnswersSettled());
    QCOMPARE(adapters[0]->outputReportsAnswered() - before[0], uint64_t(1));
    QCOMPARE(adapters[1]->outputReportsAnswered() - before[1], uint64_t(1));

    QCOMPARE(table.CloseDevice(0), int(HID_OK));
    QCOMPARE(table.CloseDevice(0), int(HID_SLOT_NOT_OPEN));
    QCOMPARE(table.CloseDevice(1), int(HID_OK));
}

void TestVmHid::tableReadTimeoutLeavesNothingPending()
{
    CHidDeviceTable table;
    QCOMPARE(table.OpenDevice(0, HID_VENDOR_ID, HID_USB_ADAPTER_PRODUCT_ID, 0), int(HID_OK));
    uint8_t answer[33] = {SimUsbAdapter::ReportId};
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(table.ReadReport(answer, 33, 0), int(HID_TIMEOUT));
    QVERIFY2(timer.elapsed() >= 25, qPrintable(QString::number(timer.elapsed())));
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));

    uint8_t report[33];
    usbReadCommand(report, 0x77);
    QVERIFY(usbAnswersSettled());
    const uint64_t answered = usbAnswers();
    QCOMPARE(table.WriteReport(report, 33, 0), int(HID_OK));
    QTRY_COMPARE(usbAnswers(), answered + 1);
    QCOMPARE(table.ReadReport(answer, 33, 0), int(HID_OK));
    QCOMPARE(int(answer[2]), 0x77);
    QCOMPARE(table.ReadReport(answer, 33, 0), int(HID_TIMEOUT));
    QCOMPARE(table.CloseDevice(0), int(HID_OK));
}

void TestVmHid::tableRefusesReportsLongerThanTheBuffer()
{
    // The bridge's 65-byte input reports do not fit the USB link's buffer.
    CHidDeviceTable table;
    QCOMPARE(table.OpenDevice(0, HID_VENDOR_ID, HID_BRIDGE_PRODUCT_ID, 0), int(HID_OK));
    QCOMPARE(int(table.inputReportLengthValue()), 65);
    uint8_t answer[33] = {0};
    QCOMPARE(table.ReadReport(answer, 33, 0), int(HID_BAD_LENGTH));
    QCOMPARE(table.CloseDevice(0), int(HID_OK));
}

void TestVmHid::fullInputQueueKeepsTheOldestReports()
{
    // hidraw keeps unread reports in a ring of 64 slots per open file (63
    // usable) and drops the ones that arrive after that: the oldest answers
    // survive, not the newest.
    constexpr int KernelQueue = 63;
    constexpr int Sent = KernelQueue + 6;
    CHidDeviceTable table;
    QCOMPARE(table.OpenDevice(0, HID_VENDOR_ID, HID_USB_ADAPTER_PRODUCT_ID, 0), int(HID_OK));
    // Every command is answered before the next goes out (uhid's own event
    // queue is short) and before any answer is read.
    for (int i = 0; i < Sent; ++i) {
        QVERIFY(usbAnswersSettled());
        const uint64_t before = usbAnswers();
        uint8_t report[33];
        usbReadCommand(report, uint8_t(i));
        QCOMPARE(table.WriteReport(report, 33, 0), int(HID_OK));
        QTRY_COMPARE(usbAnswers(), before + 1);
    }
    QList<int> sequences;
    uint8_t answer[33] = {SimUsbAdapter::ReportId};
    while (table.ReadReport(answer, 33, 0) == HID_OK)
        sequences << answer[2];
    QList<int> expected;
    for (int i = 0; i < KernelQueue; ++i)
        expected << i;
    QCOMPARE(sequences, expected);
    QCOMPARE(table.CloseDevice(0), int(HID_OK));
}

void TestVmHid::everyOpenHandleGetsEachReport()
{
    // hidraw hands each input report to every open file of the device: a
    // second handle on the USB adapter does not take answers from the first.
    const std::string path = bench->usbAdapter(0).hidrawPath();
    std::unique_ptr<HidOsDevice> first = HidOsLayer::current().open(path);
    std::unique_ptr<HidOsDevice> second = HidOsLayer::current().open(path);
    QVERIFY(first && second);
    uint8_t report[33];
    usbReadCommand(report, 0x5A);
    QCOMPARE(first->writeReport(report, 32, 100), HidIoResult::Ok);
    for (HidOsDevice *handle : {first.get(), second.get()}) {
        uint8_t answer[32] = {};
        size_t received = 0;
        QCOMPARE(handle->readReport(answer, sizeof answer, 1000, &received), HidIoResult::Ok);
        QCOMPARE(received, size_t(32));
        QCOMPARE(int(answer[0]), int(SimUsbAdapter::ReportId));
        QCOMPARE(int(answer[2]), 0x5A);
    }
}

void TestVmHid::roundTripTimePerReport_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("bridge") << "bridge";
    QTest::newRow("usb adapter") << "usb";
}

void TestVmHid::roundTripTimePerReport()
{
    QFETCH(QString, kind);
    constexpr int Rounds = 200;
    QElapsedTimer timer;
    if (kind == "bridge") {
        QVERIFY(bridgeHandle);
        const auto query = versionQuery();
        uint8_t answer[64];
        timer.start();
        for (int i = 0; i < Rounds; ++i) {
            QCOMPARE(bridge.WriteReport(bridgeHandle, query.data(), 64, 100), 64u);
            QCOMPARE(bridge.ReadReport(bridgeHandle, answer, 64, 1000), uint32_t(ReadReportOk));
        }
    } else {
        CHidDeviceTable table;
        QCOMPARE(table.OpenDevice(0, HID_VENDOR_ID, HID_USB_ADAPTER_PRODUCT_ID, 0), int(HID_OK));
        uint8_t report[33];
        usbReadCommand(report, 1);
        timer.start();
        for (int i = 0; i < Rounds; ++i) {
            QCOMPARE(table.WriteReport(report, 33, 0), int(HID_OK));
            uint8_t answer[33] = {SimUsbAdapter::ReportId};
            // The table's fixed 30 ms time-out: retried, so that a slow
            // moment of the emulated machine counts as time, not as failure.
            int result = HID_TIMEOUT;
            for (int attempt = 0; attempt < 10 && result == HID_TIMEOUT; ++attempt)
                result = table.ReadReport(answer, 33, 0);
            QCOMPARE(result, int(HID_OK));
        }
    }
    const double microseconds = timer.nsecsElapsed() / 1000.0 / Rounds;
    qInfo("round trip through the kernel (%s, write + answer): %.0f us per report, %d rounds", qPrintable(kind),
          microseconds, Rounds);
}

QTEST_GUILESS_MAIN(TestVmHid)
#include "tst_vmhid.moc"

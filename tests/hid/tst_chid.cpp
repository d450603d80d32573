// SPDX-License-Identifier: Apache-2.0
#include "HID/Hid"
#include "sim/SimBench.h"

#include <QtTest>

#include <array>
#include <memory>

namespace {

// Any non-zero window handle will do; Open refuses a zero one, as openNeedsWindow checks.
constexpr NativeWindowHandle SomeWindow = 0x1234;
// The first data byte of a version query; the bridge model answers it with its firmware text.
constexpr uint8_t VersionPacket = 1;

// Reads the bytes as text up to the first NUL, or all size bytes if there is none, so text that
// fills the buffer needs no terminator.
std::string textOf(const uint8_t *bytes, size_t size)
{
    return std::string(reinterpret_cast<const char *>(bytes), strnlen(reinterpret_cast<const char *>(bytes), size));
}

// Asks the simulated device for its current input queue size through its own session; the result
// stays 0 if the query leaves it unset.
uint16_t inputQueueSizeOf(SimHidDevice *device)
{
    uint16_t size = 0;
    device->inputQueueSize(device->session(), &size);
    return size;
}

} // namespace

// The SPI bridge access on the simulated bench: finding, 65-byte reports
// behind ID 0, and 255 for a transfer that did not complete.
class TestCHid : public QObject
{
    Q_OBJECT
private slots:
    // Each test function gets a fresh bench, so no plugged device, fault or queued report carries
    // over to the next one.
    void init();
    void cleanup();

    void nothingToFind();
    void openNeedsWindow();
    void findCountsAndKeepsFirst();
    void versionQueryRoundTrip();
    void longReadCopiesOneReport();
    void longWriteSendsOneReport();
    void readTimeOutLeavesNothingPending();
    void writeTimeOut();
    void removedBridgeLooksLikeTimeOut();
    void preconditions_data();
    void preconditions();

private:
    std::unique_ptr<SimBench> bench;
};

void TestCHid::init()
{
    bench = std::make_unique<SimBench>();
}

void TestCHid::cleanup()
{
    bench.reset();
}

void TestCHid::nothingToFind()
{
    // Only a USB adapter is plugged, which is not a bridge, so the search finds nothing.
    bench->plugUsbAdapter();
    CHid hid;
    // A stale handle and a count of 99 check that a failed Open still overwrites both, giving 0
    // and null.
    HidDevHandle handle = reinterpret_cast<HidDevHandle>(0x1); // stale value from an earlier use
    uint32_t count = 99;
    QVERIFY(!hid.Open(SomeWindow, &count, handle));
    QCOMPARE(count, 0u);
    QCOMPARE(handle, HidDevHandle(nullptr));
}

void TestCHid::openNeedsWindow()
{
    bench->plugBridge();
    CHid hid;
    HidDevHandle handle = nullptr;
    // ignoreMessage makes the test fail unless this exact critical message is emitted, and it
    // keeps the message out of the log.
    QTest::ignoreMessage(QtCriticalMsg, "CHid::Open: assertion \"pWIN != NULL\" failed");
    QVERIFY(!hid.Open(0, handle));
    QCOMPARE(handle, HidDevHandle(nullptr));
}

void TestCHid::findCountsAndKeepsFirst()
{
    // The adapter is plugged first, so the search must pass over a device that is not a bridge
    // before it reaches the first bridge.
    bench->plugUsbAdapter();
    SimHidDevice *first = bench->plugBridge();
    SimHidDevice *second = bench->plugBridge();
    // A HID stack whose queues start small (hidraw's 64 is left alone).
    first->setInitialInputQueueSize(32);
    second->setInitialInputQueueSize(32);
    CHid hid;

    uint32_t count = 0;
    HidDevHandle handle = nullptr;
    // The count is 1 because Open stops at the first bridge it opens.
    QVERIFY(hid.Open(SomeWindow, &count, handle));
    QCOMPARE(count, 1u);
    QVERIFY(handle != nullptr);
    // The bridge's small input queue was raised; the search stopped before
    // the second one.
    QCOMPARE(int(inputQueueSizeOf(first)), 512);
    QCOMPARE(second->openHandles(), size_t(0));

    // Without a handle variable every bridge is counted (and closed again).
    QVERIFY(hid.Find(nullptr, &count));
    QCOMPARE(count, 2u);
    // The one open handle on the first bridge is Open's handle; Find opened and closed its own.
    QCOMPARE(first->openHandles(), size_t(1));
    QCOMPARE(second->openHandles(), size_t(0));

    // The handle reaches the first bridge.
    const uint8_t packet[] = {VersionPacket};
    // WriteReport returns the number of data bytes given, here 1.
    QCOMPARE(hid.WriteReport(handle, packet, 1, 100), 1u);
    QCOMPARE(first->sentReports().size(), size_t(1));
    QVERIFY(second->sentReports().empty());

    // Close also sets the caller's handle variable to null.
    QVERIFY(hid.Close(handle));
    QCOMPARE(handle, HidDevHandle(nullptr));
}

void TestCHid::versionQueryRoundTrip()
{
    SimHidDevice *bridge = bench->plugBridge();
    bench->bridgeModel().setFirmwareText("LM SPI Bridge V9.9.9");
    CHid hid;
    HidDevHandle handle = nullptr;
    QVERIFY(hid.Open(SomeWindow, handle));
    // This queue did not start small, so Open leaves its size as it is.
    QCOMPARE(int(inputQueueSizeOf(bridge)), int(SimHidDevice::DefaultInputQueueSize)); // not raised

    const uint8_t packet[] = {VersionPacket, 0xAB};
    // The result is the 2 data bytes given, not the 65-byte report that went out.
    QCOMPARE(hid.WriteReport(handle, packet, sizeof packet, 100), uint32_t(sizeof packet));
    // Report ID 0 sits in byte 0, the data starts at byte 1, and the rest is zero padding up to 65
    // bytes.
    SimReport sent(65, 0);
    sent[1] = VersionPacket;
    sent[2] = 0xAB;
    QCOMPARE(bridge->sentReports(), std::vector<SimReport>{sent});

    std::array<uint8_t, 64> data{};
    // The result is 65, the full report length including the ID, while only data bytes after the
    // ID are copied, so the text starts at data[0].
    QCOMPARE(hid.ReadReport(handle, data.data(), data.size(), 100), 65u);
    QCOMPARE(textOf(data.data(), data.size()), std::string("LM SPI Bridge V9.9.9"));
    QVERIFY(hid.Close(handle));
}

void TestCHid::longReadCopiesOneReport()
{
    SimHidDevice *bridge = bench->plugBridge();
    CHid hid;
    HidDevHandle handle = nullptr;
    QVERIFY(hid.Open(SomeWindow, handle));
    SimReport report(65, 0x11);
    report[0] = 0;
    bridge->injectInputReport(report);

    std::array<uint8_t, 80> data;
    data.fill(0xEE);
    // 80 bytes are asked for, but only the report's 64 data bytes are copied, along with a
    // warning.
    QTest::ignoreMessage(QtWarningMsg, "CHid::ReadReport: a report holds 64 data bytes, 80 asked for");
    QCOMPARE(hid.ReadReport(handle, data.data(), data.size(), 100), 65u);
    QCOMPARE(data[0], uint8_t(0x11));
    QCOMPARE(data[63], uint8_t(0x11));
    QCOMPARE(data[64], uint8_t(0xEE)); // nothing beyond the 64 data bytes
    hid.Close(handle);
}

void TestCHid::longWriteSendsOneReport()
{
    SimHidDevice *bridge = bench->plugBridge();
    CHid hid;
    HidDevHandle handle = nullptr;
    QVERIFY(hid.Open(SomeWindow, handle));
    std::array<uint8_t, 70> data;
    data.fill(0x22);
    QTest::ignoreMessage(QtWarningMsg,
                         "CHid::WriteReport: a report holds 64 data bytes, 70 given; the rest is not sent");
    // The result is the 70 bytes given, although only 64 fit the report; the device sees ID 0
    // followed by 64 bytes of 0x22.
    QCOMPARE(hid.WriteReport(handle, data.data(), data.size(), 100), 70u);
    SimReport sent(65, 0x22);
    sent[0] = 0;
    QCOMPARE(bridge->sentReports(), std::vector<SimReport>{sent});
    hid.Close(handle);
}

void TestCHid::readTimeOutLeavesNothingPending()
{
    SimHidDevice *bridge = bench->plugBridge();
    CHid hid;
    HidDevHandle handle = nullptr;
    QVERIFY(hid.Open(SomeWindow, handle));

    std::array<uint8_t, 64> data;
    data.fill(0xEE);
    QElapsedTimer timer;
    timer.start();
    // With nothing queued, the read waits out its 40 ms and returns HID_TIMEOUT_RESULT. The bounds
    // below allow for timer granularity and catch a hang.
    QCOMPARE(hid.ReadReport(handle, data.data(), data.size(), 40), HID_TIMEOUT_RESULT);
    QVERIFY2(timer.elapsed() >= 35 && timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(data[0], uint8_t(0xEE)); // nothing copied

    // The report that arrives later is there for the next read.
    SimReport late(65, 0);
    late[1] = 0x5A;
    bridge->injectInputReport(late);
    // The report waits in the device queue; the abandoned read did not take it.
    QCOMPARE(bridge->queuedInputReports(), size_t(1));
    QCOMPARE(hid.ReadReport(handle, data.data(), data.size(), 40), 65u);
    // Byte 1 of the report, 0x5A, lands in data[0] because the ID byte is stripped.
    QCOMPARE(data[0], uint8_t(0x5A));
    hid.Close(handle);
}

void TestCHid::writeTimeOut()
{
    SimHidDevice *bridge = bench->plugBridge();
    CHid hid;
    HidDevHandle handle = nullptr;
    QVERIFY(hid.Open(SomeWindow, handle));
    SimHidFaults faults;
    // A latency of 300 ms against a timeout of 20 ms makes the write time out before the device
    // records anything.
    faults.latencyMs = 300;
    bridge->setFaults(faults);

    const uint8_t packet[] = {VersionPacket};
    QCOMPARE(hid.WriteReport(handle, packet, 1, 20), HID_TIMEOUT_RESULT);
    QVERIFY(bridge->sentReports().empty());
    hid.Close(handle);
}

void TestCHid::removedBridgeLooksLikeTimeOut()
{
    SimHidDevice *bridge = bench->plugBridge();
    CHid hid;
    HidDevHandle handle = nullptr;
    QVERIFY(hid.Open(SomeWindow, handle));
    // The bridge is removed while its handle is open.
    bench->layer().unplug(bridge);

    const uint8_t packet[] = {VersionPacket};
    // A transfer to the removed device returns the same value as a timeout, so callers cannot tell
    // the two apart.
    QCOMPARE(hid.WriteReport(handle, packet, 1, 20), HID_TIMEOUT_RESULT);
    std::array<uint8_t, 64> data{};
    QCOMPARE(hid.ReadReport(handle, data.data(), data.size(), 20), HID_TIMEOUT_RESULT);
    QVERIFY(hid.Close(handle));
    // With the only bridge gone, Find reports nothing.
    QVERIFY(!hid.Find(nullptr));
}

void TestCHid::preconditions_data()
{
    QTest::addColumn<bool>("write");
    QTest::addColumn<bool>("withHandle");
    QTest::addColumn<bool>("withBuffer");
    QTest::addColumn<uint32_t>("length");
    QTest::addColumn<QString>("message");

    // Each row breaks exactly one precondition of ReadReport or WriteReport and names the critical
    // message expected for it.
    QTest::newRow("read, no handle") << false << false << true << 64u
                                     << "CHid::ReadReport: assertion \"HidDevHandle != NULL\" failed";
    QTest::newRow("read, no buffer") << false << true << false << 64u
                                     << "CHid::ReadReport: assertion \"ucDataBuffer != NULL\" failed";
    QTest::newRow("read, no length") << false << true << true << 0u
                                     << "CHid::ReadReport: assertion \"ucDataLength != 0\" failed";
    QTest::newRow("write, no handle") << true << false << true << 8u
                                      << "CHid::WriteReport: assertion \"HidDevHandle != NULL\" failed";
    QTest::newRow("write, no buffer") << true << true << false << 8u
                                      << "CHid::WriteReport: assertion \"ucTxBuffer != NULL\" failed";
    QTest::newRow("write, no length") << true << true << true << 0u
                                      << "CHid::WriteReport: assertion \"ucTxLength != 0\" failed";
}

void TestCHid::preconditions()
{
    QFETCH(bool, write);
    QFETCH(bool, withHandle);
    QFETCH(bool, withBuffer);
    QFETCH(uint32_t, length);
    QFETCH(QString, message);

    SimHidDevice *bridge = bench->plugBridge();
    CHid hid;
    HidDevHandle handle = nullptr;
    QVERIFY(hid.Open(SomeWindow, handle));
    bridge->injectInputReport(SimReport(65, 0));
    std::array<uint8_t, 64> data{};
    // The first byte is a valid command, so a write that was wrongly accepted would reach the
    // bridge and show up in sentReports.
    data[0] = VersionPacket;

    QTest::ignoreMessage(QtCriticalMsg, qPrintable(message));
    HidDevHandle used = withHandle ? handle : nullptr;
    uint8_t *buffer = withBuffer ? data.data() : nullptr;
    const uint32_t result =
        write ? hid.WriteReport(used, buffer, length, 20) : hid.ReadReport(used, buffer, length, 20);
    // Refused before any transfer, with the one result callers take for failure.
    QCOMPARE(result, HID_TIMEOUT_RESULT);
    QVERIFY(bridge->sentReports().empty());
    QCOMPARE(bridge->queuedInputReports(), size_t(1));
    hid.Close(handle);
}

QTEST_GUILESS_MAIN(TestCHid)
#include "tst_chid.moc"

// SPDX-License-Identifier: Apache-2.0
// The simulated HID layer: enumeration, handles, their input queues (as
// hidraw keeps them), faults, hot-plug notices and the adapters' report
// descriptors.
#include "SimTestSupport.h"
#include "HID/HidHotplugMonitor.h"
#include "HID/HidReportDescriptor.h"
#include "sim/SimBench.h"

#include <QtTest>

#include <atomic>
#include <thread>

namespace {
// Command bytes built once by usbCommand and flattened to a QByteArray; tests send it through
// toReport and match either the answer's leading bytes or what the device recorded as sent.
const QByteArray ChipIdHighRead = toBytes(usbCommand(0xF3, 7, QByteArray("\x81\x01\xFE", 3)));

} // namespace

// A Qt Test case: each private slot runs as one test, and a slot ending in _data supplies the rows
// for the slot of the same name.
class TestSimHidLayer : public QObject
{
    Q_OBJECT

private slots:
    void benchInstallsItsLayer();
    void enumerateListsPluggedDevicesInOrder();
    void twoUsbAdaptersShareTheChip();
    void reportLengthsAndDescriptors_data();
    void reportLengthsAndDescriptors();
    void trafficIsRecorded();
    void shortWritesArePaddedLongOnesRefused();

    void readTimeoutLeavesNothingPending();
    void fullInputQueueDropsNewest_data();
    void fullInputQueueDropsNewest();
    void everyOpenHandleGetsTheReports();
    void flushEmptiesOnlyItsHandle();

    void noAnswerMakesReadsTimeOut();
    void wrongAnswerCorruptsFirstDataBytes();
    void powerRefused();
    void wrongFirmwareText();
    void latencyDelaysWrites();
    void latencyBeyondTimeoutLosesTheWrite();
    void unplugFailsOpenHandlesAndReplugRestores();
    void unplugWakesBlockedReader();
    void handlesOutlivingTheBenchFail();
    void adaptersServeThreadsAtOnce();

    void monitorEmitsOncePerChange();
    void monitorReceivesInItsOwnThread();
    void monitorAndLayerMayDieInEitherOrder();
};

// Constructing a SimBench must make its simulated layer the one that HidOsLayer::current()
// returns, so code that asks the global layer reaches the simulation; with nothing plugged,
// enumeration is empty.
void TestSimHidLayer::benchInstallsItsLayer()
{
    SimBench bench;
    QCOMPARE(&HidOsLayer::current(), static_cast<HidOsLayer *>(&bench.layer()));
    QVERIFY(HidOsLayer::current().enumerate().empty());
}

// Enumeration follows plug order, so the bridge plugged first is entry 0. Paths carry a per-kind
// index starting at 0.
void TestSimHidLayer::enumerateListsPluggedDevicesInOrder()
{
    SimBench bench;
    bench.plugBridge();
    SimHidDevice *usb = bench.plugUsbAdapter();
    const std::vector<HidInterfaceInfo> list = bench.layer().enumerate();
    QCOMPARE(list.size(), size_t(2));
    QCOMPARE(QString::fromStdString(list[0].path), QString("sim:/spi-bridge/0"));
    QCOMPARE(list[0].vendorId, uint16_t(0x10C4));
    QCOMPARE(list[0].productId, uint16_t(0x0033));
    QCOMPARE(QString::fromStdString(list[1].path), QString("sim:/usb-adapter/0"));
    QCOMPARE(list[1].productId, uint16_t(0x82CD));
    QCOMPARE(usb->path(), list[1].path);
    // Only index 0 of the adapter kind exists here, so opening index 1 must give an empty pointer
    // rather than a handle.
    QVERIFY(!bench.layer().open("sim:/usb-adapter/1"));
}

// A second adapter gets its own model, since usbAdapterModel() now returns a different object, and
// the next path index. Both must still give the same answer from the one chip.
void TestSimHidLayer::twoUsbAdaptersShareTheChip()
{
    SimBench bench;
    SimHidDevice *first = bench.plugUsbAdapter();
    SimUsbAdapter *firstModel = &bench.usbAdapterModel();
    SimHidDevice *second = bench.plugUsbAdapter();
    QVERIFY(&bench.usbAdapterModel() != firstModel);
    QCOMPARE(QString::fromStdString(second->path()), QString("sim:/usb-adapter/1"));
    QCOMPARE(bench.layer().enumerate().size(), size_t(2));

    // Set after both plugs, then each adapter in turn is opened, sent the same command and
    // expected to answer with the same first six bytes.
    bench.chip().setChipId(0x2481);
    for (SimHidDevice *device : {first, second}) {
        std::unique_ptr<HidOsDevice> handle = bench.layer().open(device->path());
        QVERIFY(handle);
        QCOMPARE(writeReport(*handle, toReport(ChipIdHighRead)), HidIoResult::Ok);
        // Only the first six bytes are compared; the rest of the 32-byte adapter report is not
        // checked.
        QCOMPARE(readReport(*handle).mid(0, 6), QByteArray("\x06\xF3\x07\x00\x01\x24", 6));
    }
}

// The bridge uses 65-byte reports and the adapter 32-byte ones, for both input and output; neither
// has feature reports.
void TestSimHidLayer::reportLengthsAndDescriptors_data()
{
    QTest::addColumn<bool>("bridge");
    QTest::addColumn<int>("length");
    QTest::newRow("SPI bridge") << true << 65;
    QTest::newRow("USB adapter") << false << 32;
}

void TestSimHidLayer::reportLengthsAndDescriptors()
{
    QFETCH(bool, bridge);
    QFETCH(int, length);
    SimBench bench;
    SimHidDevice *device = bridge ? bench.plugBridge() : bench.plugUsbAdapter();
    std::unique_ptr<HidOsDevice> handle = bench.layer().open(device->path());
    const HidReportLengths lengths = handle->reportLengths();
    QCOMPARE(int(lengths.input), length);
    QCOMPARE(int(lengths.output), length);
    QCOMPARE(int(lengths.feature), 0);

    // The model's descriptor is parsed by HidReportDescriptor, and the parsed lengths must agree
    // with what the open handle reports.
    const std::vector<uint8_t> descriptor = device->model().reportDescriptor();
    QCOMPARE(toBytes(descriptor).left(3), QByteArray("\x06\x00\xFF", 3)); // vendor page 0xFF00
    const HidReportDescriptor parsed(descriptor);
    QVERIFY(parsed.isValid());
    QCOMPARE(int(parsed.reportLengths().input), length);
    QCOMPARE(int(parsed.reportLengths().output), length);
    QCOMPARE(int(parsed.reportLengths().feature), 0);
    // Numbered reports are expected exactly when the device is not the bridge, both from the
    // parser and from the model's own flag.
    QCOMPARE(parsed.numberedReports(), !bridge);
    QCOMPARE(device->model().numberedReports(), !bridge);
}

// Two writes give three records: host-to-device for each write, plus one device-to-host answer,
// which ends up last.
void TestSimHidLayer::trafficIsRecorded()
{
    SimBench bench;
    SimHidDevice *device = bench.plugUsbAdapter();
    std::unique_ptr<HidOsDevice> handle = bench.layer().open(device->path());
    const SimReport write = usbCommand(0xF2, 1, QByteArray("\x80\x01\x10\x01", 4));
    writeReport(*handle, write);
    writeReport(*handle, toReport(ChipIdHighRead));

    const std::vector<SimTrafficRecord> traffic = device->traffic();
    QCOMPARE(traffic.size(), size_t(3));
    QCOMPARE(traffic[0].direction, SimTrafficRecord::HostToDevice);
    QCOMPARE(toBytes(traffic[0].bytes), toBytes(write));
    QCOMPARE(traffic[2].direction, SimTrafficRecord::DeviceToHost);
    QCOMPARE(toBytes(traffic[2].bytes).left(2), QByteArray("\x06\xF3", 2));
    // sentReports keeps only what the host sent, so it counts two while traffic counts three.
    QCOMPARE(device->sentReports().size(), size_t(2));
    QCOMPARE(toBytes(device->sentReports()[1]), ChipIdHighRead);
    // After clearTraffic the log is empty, so later checks see only new traffic.
    device->clearTraffic();
    QVERIFY(device->traffic().empty());
}

// A 2-byte write to the bridge is padded to its 65-byte output length before the device records
// it. A 66-byte write is refused with Failed and is not recorded, so sentReports stays at one.
void TestSimHidLayer::shortWritesArePaddedLongOnesRefused()
{
    SimBench bench;
    SimHidDevice *device = bench.plugBridge();
    std::unique_ptr<HidOsDevice> handle = bench.layer().open(device->path());
    const uint8_t versionQuery[] = {0, 1};
    QCOMPARE(handle->writeReport(versionQuery, 2, 100), HidIoResult::Ok);
    QCOMPARE(device->sentReports().back().size(), size_t(65));
    // The answer to the padded 2-byte write begins with a zero byte and then text, checked here
    // only on its first seven bytes.
    QVERIFY(readReport(*handle).startsWith(QByteArray("\0LM SPI", 7)));

    const SimReport tooLong(66, 0);
    QCOMPARE(handle->writeReport(tooLong.data(), tooLong.size(), 100), HidIoResult::Failed);
    QCOMPARE(device->sentReports().size(), size_t(1));
}

void TestSimHidLayer::readTimeoutLeavesNothingPending()
{
    SimBench bench;
    SimHidDevice *device = bench.plugUsbAdapter();
    std::unique_ptr<HidOsDevice> handle = bench.layer().open(device->path());
    uint8_t buffer[32];
    // Seeded with 99 so the test sees that a timed-out read sets received to 0.
    size_t received = 99;
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(handle->readReport(buffer, sizeof buffer, 30, &received), HidIoResult::TimedOut);
    // 29 rather than 30 allows for millisecond rounding of the elapsed timer.
    QVERIFY(timer.elapsed() >= 29);
    QCOMPARE(received, size_t(0));

    // A report that arrives later goes to the next read, not to the abandoned one.
    device->injectInputReport(SimReport{6, 0x60, 1});
    QCOMPARE(device->queuedInputReports(), size_t(1));
    // With a wait of 0 the read takes only what is already queued. It gets the report injected
    // after the timeout, and the queue is left empty.
    QCOMPARE(readReport(*handle, 0), QByteArray("\x06\x60\x01", 3));
    QCOMPARE(device->queuedInputReports(), size_t(0));
}

// The queue size asked for is only recorded (hidraw's queue cannot be
// resized): whatever it says, 63 reports wait and later ones are lost.
void TestSimHidLayer::fullInputQueueDropsNewest_data()
{
    QTest::addColumn<int>("initial");   // -1: the device's own
    QTest::addColumn<int>("requested"); // -1: nothing asked for
    QTest::addColumn<int>("reported");
    // The reported size is whatever was last set: 64 by default, 32 when the device starts at 32,
    // and any requested value such as 2 or 513 exactly as asked.
    QTest::newRow("hidraw's size") << -1 << -1 << 64;
    QTest::newRow("smaller asked for") << -1 << 2 << 2;
    QTest::newRow("larger asked for") << -1 << 512 << 512;
    QTest::newRow("beyond a Windows queue") << -1 << 513 << 513;
    QTest::newRow("stack starting small") << 32 << -1 << 32;
}

void TestSimHidLayer::fullInputQueueDropsNewest()
{
    QFETCH(int, initial);
    QFETCH(int, requested);
    QFETCH(int, reported);
    SimBench bench;
    SimHidDevice *device = bench.plugUsbAdapter();
    if (initial >= 0)
        device->setInitialInputQueueSize(uint16_t(initial));
    std::unique_ptr<HidOsDevice> handle = bench.layer().open(device->path());
    if (requested >= 0)
        QVERIFY(handle->setInputQueueSize(uint16_t(requested)));
    uint16_t size = 0;
    QVERIFY(handle->getInputQueueSize(&size));
    QCOMPARE(int(size), reported);
    // Asked through the device's current session, the size must match what the handle reports.
    QVERIFY(device->inputQueueSize(device->session(), &size));
    QCOMPARE(int(size), reported);

    // One handle is open, so queuedInputReports counts its queue alone: of 70 injected reports, 63
    // are kept.
    for (int n = 1; n <= 70; ++n)
        device->injectInputReport(SimReport{6, 0x60, uint8_t(n)});
    QCOMPARE(device->queuedInputReports(), size_t(63));
    // Reports 1 to 63 come out in the order they arrived, each as 06 60 followed by its number.
    for (int n = 1; n <= 63; ++n)
        QCOMPARE(readReport(*handle, 0), QByteArray("\x06\x60", 2) + char(n));
    // Nothing follows report 63, so reports 64 to 70 were dropped and not held back.
    QCOMPARE(readReport(*handle, 0), QByteArray());

    // Room again: the next report is kept.
    device->injectInputReport(SimReport{6, 0x60, 71});
    // Report 71 is 0x47, so it is expected last once the queue has drained.
    QCOMPARE(readReport(*handle, 0), QByteArray("\x06\x60\x47", 3));
}

// Like hidraw, each handle gets its own copy of every report arriving while
// it is open, answers to another handle's command included.
void TestSimHidLayer::everyOpenHandleGetsTheReports()
{
    SimBench bench;
    SimHidDevice *device = bench.plugUsbAdapter();
    device->injectInputReport(SimReport{6, 0x60, 1}); // nobody listening: lost
    QCOMPARE(device->queuedInputReports(), size_t(0));

    std::unique_ptr<HidOsDevice> first = bench.layer().open(device->path());
    QCOMPARE(writeReport(*first, toReport(ChipIdHighRead)), HidIoResult::Ok);
    std::unique_ptr<HidOsDevice> second = bench.layer().open(device->path());
    // The second handle opens after the first handle's answer is already queued, so that answer is
    // not in the second handle's queue.
    QCOMPARE(device->openHandles(), size_t(2));
    device->injectInputReport(SimReport{6, 0x60, 2});
    // Three queued: the answer and report 2 in the first handle's queue, and report 2 alone in the
    // second's.
    QCOMPARE(device->queuedInputReports(), size_t(3));

    QCOMPARE(readReport(*first, 0).left(6), QByteArray("\x06\xF3\x07\x00\x01\x24", 6));
    QCOMPARE(readReport(*first, 0), QByteArray("\x06\x60\x02", 3));
    QCOMPARE(readReport(*second, 0), QByteArray("\x06\x60\x02", 3)); // the earlier answer was before its time
    QCOMPARE(readReport(*second, 0), QByteArray());

    // The answer to the second handle's command reaches both queues, so each handle reads it.
    QCOMPARE(writeReport(*second, toReport(ChipIdHighRead)), HidIoResult::Ok);
    QCOMPARE(readReport(*first, 0).left(6), QByteArray("\x06\xF3\x07\x00\x01\x24", 6));
    QCOMPARE(readReport(*second, 0).left(6), QByteArray("\x06\xF3\x07\x00\x01\x24", 6));

    // A closed handle's queue goes with it.
    device->injectInputReport(SimReport{6, 0x60, 3});
    // Report 3 sits in both queues; closing the first handle drops its copy and leaves one.
    first.reset();
    QCOMPARE(device->openHandles(), size_t(1));
    QCOMPARE(device->queuedInputReports(), size_t(1));
    QCOMPARE(readReport(*second, 0), QByteArray("\x06\x60\x03", 3));
}

void TestSimHidLayer::flushEmptiesOnlyItsHandle()
{
    SimBench bench;
    SimHidDevice *device = bench.plugUsbAdapter();
    std::unique_ptr<HidOsDevice> flushed = bench.layer().open(device->path());
    std::unique_ptr<HidOsDevice> kept = bench.layer().open(device->path());
    // Only the flushed handle's size changes; kept stays at the default.
    QVERIFY(flushed->setInputQueueSize(100));
    writeReport(*flushed, toReport(ChipIdHighRead));
    device->injectInputReport(SimReport{6, 0x60, 1});
    // Four queued: the answer and report 1, each copied into both handles' queues.
    QCOMPARE(device->queuedInputReports(), size_t(4));

    QVERIFY(flushed->flushInputQueue());
    QCOMPARE(readReport(*flushed, 0), QByteArray());
    // Flushing removed the flushed handle's two reports and left kept's two, which still read in
    // arrival order.
    QCOMPARE(device->queuedInputReports(), size_t(2));
    QCOMPARE(readReport(*kept, 0).left(2), QByteArray("\x06\xF3", 2));
    QCOMPARE(readReport(*kept, 0), QByteArray("\x06\x60\x01", 3));

    // The size asked for is the handle's own too.
    uint16_t size = 0;
    QVERIFY(kept->getInputQueueSize(&size));
    QCOMPARE(size, SimHidDevice::DefaultInputQueueSize);
    QVERIFY(flushed->getInputQueueSize(&size));
    QCOMPARE(int(size), 100);
    QVERIFY(device->inputQueueSize(device->session(), &size)); // the newest handle's
    // kept was opened after flushed, so the device reports the default size and not 100.
    QCOMPARE(size, SimHidDevice::DefaultInputQueueSize);
}

// With noAnswer set, the write still succeeds and is recorded, but no reply is queued, so the read
// times out. Clearing the faults restores normal answers on the same open handle.
void TestSimHidLayer::noAnswerMakesReadsTimeOut()
{
    SimBench bench;
    SimHidDevice *device = bench.plugUsbAdapter();
    std::unique_ptr<HidOsDevice> handle = bench.layer().open(device->path());
    SimHidFaults faults;
    faults.noAnswer = true;
    device->setFaults(faults);
    QCOMPARE(writeReport(*handle, toReport(ChipIdHighRead)), HidIoResult::Ok);
    uint8_t buffer[32];
    size_t received = 0;
    QCOMPARE(handle->readReport(buffer, sizeof buffer, 30, &received), HidIoResult::TimedOut);
    QCOMPARE(device->sentReports().size(), size_t(1)); // the command itself got through

    device->setFaults(SimHidFaults());
    QCOMPARE(writeReport(*handle, toReport(ChipIdHighRead)), HidIoResult::Ok);
    QCOMPARE(readReport(*handle).left(6), QByteArray("\x06\xF3\x07\x00\x01\x24", 6));
}

void TestSimHidLayer::wrongAnswerCorruptsFirstDataBytes()
{
    SimBench bench;
    std::unique_ptr<HidOsDevice> usb = bench.layer().open(bench.plugUsbAdapter()->path());
    SimHidDevice *bridgeDevice = bench.plugBridge();
    std::unique_ptr<HidOsDevice> bridge = bench.layer().open(bridgeDevice->path());
    SimHidFaults faults;
    faults.wrongAnswer = true;
    // devices() lists both plugged devices, so both get the fault; their handles were already open
    // beforehand.
    for (SimHidDevice *device : bench.layer().devices())
        device->setFaults(faults);

    QCOMPARE(writeReport(*usb, toReport(ChipIdHighRead)), HidIoResult::Ok);
    // Against the normal answer 06 F3 07 00 01 24, bytes 1 and 2 are complemented (0xF3 becomes
    // 0x0C, 0x07 becomes 0xF8), while the bytes after them are unchanged.
    QCOMPARE(readReport(*usb).left(6), QByteArray("\x06\x0C\xF8\x00\x01\x24", 6));
    QCOMPARE(writeReport(*bridge, bridgePacket(QByteArray("\x03\x00\x03\x00\x0C", 5))), HidIoResult::Ok);
    QCOMPARE(readReport(*bridge).left(3), QByteArray("\x00\x11\xFF", 3));
}

void TestSimHidLayer::powerRefused()
{
    SimBench bench;
    // Set before the bridge is plugged. The reply still has the full 65 bytes, but its second byte
    // differs from the 0xEE it carries once the refusal is lifted.
    bench.bridgeModel().setPowerRefused(true);
    std::unique_ptr<HidOsDevice> bridge = bench.layer().open(bench.plugBridge()->path());
    QCOMPARE(writeReport(*bridge, bridgePacket(QByteArray("\x03\x00\x02\x00\x0C", 5))), HidIoResult::Ok);
    const QByteArray answer = readReport(*bridge);
    QCOMPARE(answer.size(), 65);
    QVERIFY(answer.at(1) != char(0xEE));

    bench.bridgeModel().setPowerRefused(false);
    writeReport(*bridge, bridgePacket(QByteArray("\x03\x01\x02\x00\x0C", 5)));
    QCOMPARE(readReport(*bridge).at(1), char(0xEE));
}

void TestSimHidLayer::wrongFirmwareText()
{
    SimBench bench;
    bench.bridgeModel().setFirmwareText("LM SPI Bridge V2.5.7");
    std::unique_ptr<HidOsDevice> bridge = bench.layer().open(bench.plugBridge()->path());
    writeReport(*bridge, bridgePacket(QByteArray("\x01", 1)));
    // The answer is a zero byte, the text, then zero padding up to 65: 1 + 20 + 44 for this
    // 20-character text.
    QCOMPARE(readReport(*bridge), QByteArray(1, 0) + QByteArray("LM SPI Bridge V2.5.7") + QByteArray(44, 0));

    bench.bridgeModel().setFirmwareText(std::string(80, 'x')); // clipped, still NUL-terminated
    writeReport(*bridge, bridgePacket(QByteArray("\x01", 1)));
    // An 80-character text is cut to 63 characters so the report keeps its final zero: 1 + 63 + 1
    // = 65.
    QCOMPARE(readReport(*bridge), QByteArray(1, 0) + QByteArray(63, 'x') + QByteArray(1, 0));
}

void TestSimHidLayer::latencyDelaysWrites()
{
    SimBench bench;
    SimHidDevice *device = bench.plugUsbAdapter();
    std::unique_ptr<HidOsDevice> handle = bench.layer().open(device->path());
    SimHidFaults faults;
    // latencyMs delays the write itself. With a 1000 ms write timeout, a 60 ms delay still
    // finishes Ok.
    faults.latencyMs = 60;
    device->setFaults(faults);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(writeReport(*handle, toReport(ChipIdHighRead), 1000), HidIoResult::Ok);
    const qint64 elapsed = timer.elapsed();
    // At least 59 ms allows for timer rounding, and under 1000 shows that the write did not wait
    // out its timeout.
    QVERIFY2(elapsed >= 59 && elapsed < 1000, qPrintable(QString::number(elapsed)));
    // The answer is already queued when the delayed write returns, so a read with a wait of 0
    // finds it.
    QCOMPARE(readReport(*handle, 0).left(2), QByteArray("\x06\xF3", 2));
}

void TestSimHidLayer::latencyBeyondTimeoutLosesTheWrite()
{
    SimBench bench;
    SimHidDevice *device = bench.plugUsbAdapter();
    std::unique_ptr<HidOsDevice> handle = bench.layer().open(device->path());
    SimHidFaults faults;
    // A 200 ms delay against a 30 ms timeout: the write must return TimedOut well before the delay
    // ends (under 150 ms).
    faults.latencyMs = 200;
    device->setFaults(faults);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(writeReport(*handle, toReport(ChipIdHighRead), 30), HidIoResult::TimedOut);
    QVERIFY(timer.elapsed() < 150);
    // The timed-out write never reaches the device, so nothing is recorded and no answer is
    // queued.
    QVERIFY(device->sentReports().empty());
    QCOMPARE(readReport(*handle, 0), QByteArray());
}

void TestSimHidLayer::unplugFailsOpenHandlesAndReplugRestores()
{
    SimBench bench;
    SimHidDevice *device = bench.plugUsbAdapter();
    const std::string path = device->path();
    std::unique_ptr<HidOsDevice> handle = bench.layer().open(path);
    device->injectInputReport(SimReport{6, 0x60, 1});

    // Unplug keeps the SimHidDevice object, which the test keeps using, but removes it from
    // enumeration, refuses new opens and fails the open handle's write, read and flush.
    bench.layer().unplug(device);
    QVERIFY(!device->isPlugged());
    QVERIFY(bench.layer().enumerate().empty());
    QVERIFY(!bench.layer().open(path));
    QCOMPARE(writeReport(*handle, toReport(ChipIdHighRead)), HidIoResult::Failed);
    uint8_t buffer[32];
    size_t received = 0;
    QCOMPARE(handle->readReport(buffer, sizeof buffer, 30, &received), HidIoResult::Failed);
    QVERIFY(!handle->flushInputQueue());
    device->injectInputReport(SimReport{6, 0x60, 2}); // nobody there to send it

    // Replug brings the device back under the same path with no queues and no handles. The old
    // handle stays failed, so a fresh open is needed.
    bench.layer().replug(device);
    QCOMPARE(bench.layer().enumerate().size(), size_t(1));
    QCOMPARE(bench.layer().enumerate()[0].path, path);
    QCOMPARE(device->queuedInputReports(), size_t(0));
    QCOMPARE(device->openHandles(), size_t(0));
    QCOMPARE(writeReport(*handle, toReport(ChipIdHighRead)), HidIoResult::Failed); // stale handle

    std::unique_ptr<HidOsDevice> reopened = bench.layer().open(path);
    QVERIFY(reopened);
    QCOMPARE(writeReport(*reopened, toReport(ChipIdHighRead)), HidIoResult::Ok);
    QCOMPARE(readReport(*reopened).left(6), QByteArray("\x06\xF3\x07\x00\x01\x24", 6));
}

void TestSimHidLayer::unplugWakesBlockedReader()
{
    SimBench bench;
    SimHidDevice *device = bench.plugBridge();
    std::unique_ptr<HidOsDevice> handle = bench.layer().open(device->path());
    HidIoResult result = HidIoResult::Ok;
    QElapsedTimer timer;
    timer.start();
    // The reader blocks with a 5000 ms timeout. The 2000 ms bound below shows that unplug woke it
    // with Failed rather than letting it run out its timeout.
    std::thread reader([&] {
        uint8_t buffer[65];
        size_t received = 0;
        result = handle->readReport(buffer, sizeof buffer, 5000, &received);
    });
    // Gives the reader time to start waiting inside readReport before the unplug.
    QTest::qSleep(50);
    bench.layer().unplug(device);
    reader.join();
    QCOMPARE(result, HidIoResult::Failed);
    QVERIFY(timer.elapsed() < 2000);
}

// The handle outlives the SimBench that opened it; afterwards its write must return Failed and its
// read must give an empty array.
void TestSimHidLayer::handlesOutlivingTheBenchFail()
{
    std::unique_ptr<HidOsDevice> handle;
    {
        SimBench bench;
        handle = bench.layer().open(bench.plugBridge()->path());
    }
    QCOMPARE(writeReport(*handle, bridgePacket(QByteArray("\x07\x32\xFE\x00\x00\x02\x01", 7))), HidIoResult::Failed);
    QCOMPARE(readReport(*handle, 0), QByteArray());
}

// Each thread drives its own adapter; all of them reach the one chip.
void TestSimHidLayer::adaptersServeThreadsAtOnce()
{
    SimBench bench;
    std::vector<std::unique_ptr<HidOsDevice>> handles;
    // Three bridges for three writer threads, and one adapter for a fourth; each thread uses only
    // its own handle.
    for (int i = 0; i < 3; ++i)
        handles.push_back(bench.layer().open(bench.plugBridge()->path()));
    handles.push_back(bench.layer().open(bench.plugUsbAdapter()->path()));

    // Atomic because all four threads may increment it at once.
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&, t] {
            HidOsDevice &bridge = *handles[t];
            for (int n = 0; n < 200; ++n) {
                // The value differs by thread and by round, and byte 0x10 + t differs by thread,
                // so a reply carrying another thread's value shows up as a mismatch.
                const char value = char(n + t);
                writeReport(bridge, bridgePacket(QByteArray("\x08\x31", 2) + char(0x10 + t)
                                                 + QByteArray("\x00\x00\x02\x01", 4) + value));
                writeReport(bridge, bridgePacket(QByteArray("\x07\x32", 2) + char(0x10 + t)
                                                 + QByteArray("\x00\x00\x02\x01", 4)));
                // Byte 1 of the read-back answer must equal the value this thread wrote in the
                // same round.
                if (readReport(bridge, 1000).mid(1, 1) != QByteArray(1, value))
                    ++mismatches;
            }
        });
    }
    threads.emplace_back([&] {
        for (int n = 0; n < 200; ++n) {
            writeReport(*handles[3], toReport(ChipIdHighRead));
            // On each of its 200 rounds, the adapter thread expects 0x24 at byte 5 of its answer
            // while the bridge threads run.
            if (readReport(*handles[3], 1000).mid(5, 1) != QByteArray(1, 0x24))
                ++mismatches;
        }
    });
    for (std::thread &thread : threads)
        thread.join();
    QCOMPARE(mismatches.load(), 0);
}

void TestSimHidLayer::monitorEmitsOncePerChange()
{
    SimBench bench;
    QObject owner;
    // Created through HidOsLayer::current(), which the bench installed, with owner as its Qt
    // parent so owner deletes it.
    HidHotplugMonitor *monitor = HidOsLayer::current().createHotplugMonitor(&owner);
    QCOMPARE(monitor->parent(), &owner);
    QSignalSpy spy(monitor, &HidHotplugMonitor::devicesChanged);

    SimHidDevice *device = bench.plugBridge();
    QCOMPARE(spy.count(), 0); // delivered through the event loop
    // QTRY_COMPARE keeps the event loop turning until the queued notice is delivered.
    QTRY_COMPARE(spy.count(), 1);
    bench.layer().unplug(device);
    QTRY_COMPARE(spy.count(), 2);
    bench.layer().unplug(device); // already gone: no notice
    bench.layer().replug(device);
    QTRY_COMPARE(spy.count(), 3);
    bench.plugUsbAdapter();
    QTRY_COMPARE(spy.count(), 4);
    // Waiting 20 ms more shows that no extra notice follows, so each plug or unplug gives exactly
    // one.
    QTest::qWait(20);
    QCOMPARE(spy.count(), 4);
}

void TestSimHidLayer::monitorReceivesInItsOwnThread()
{
    SimBench bench;
    QThread thread;
    // The monitor is made without a parent so it can move to another thread. Its notices must
    // arrive in that thread even when the plug happens on a third thread.
    HidHotplugMonitor *monitor = bench.layer().createHotplugMonitor(nullptr);
    monitor->moveToThread(&thread);
    QThread *deliveredIn = nullptr;
    QAtomicInt notices = 0;
    connect(
        monitor, &HidHotplugMonitor::devicesChanged, monitor,
        [&] {
            deliveredIn = QThread::currentThread();
            notices.fetchAndAddOrdered(1);
        },
        Qt::DirectConnection);
    // With no parent, the monitor is deleted through deleteLater once its thread finishes.
    connect(&thread, &QThread::finished, monitor, &QObject::deleteLater);
    thread.start();

    std::thread plugger([&] { bench.plugUsbAdapter(); });
    plugger.join();
    // QAtomicInt because the lambda writes from the monitor's thread while the test thread polls.
    QTRY_COMPARE(notices.loadAcquire(), 1);
    QCOMPARE(deliveredIn, &thread);
    thread.quit();
    thread.wait();
}

// Monitors made by a layer may be deleted before it, and a notice already queued still reaches a
// live monitor after the layer is gone.
void TestSimHidLayer::monitorAndLayerMayDieInEitherOrder()
{
    auto layer = std::make_unique<SimHidOsLayer>();
    HidHotplugMonitor *early = layer->createHotplugMonitor(nullptr);
    HidHotplugMonitor *late = layer->createHotplugMonitor(nullptr);
    QSignalSpy spy(late, &HidHotplugMonitor::devicesChanged);

    SimChip chip;
    layer->plug(std::make_shared<SimSpiBridge>(chip));
    delete early; // a notice was already posted to it
    QTRY_COMPARE(spy.count(), 1);
    layer->plug(std::make_shared<SimUsbAdapter>(chip));
    layer.reset(); // the notice for the second plug is still queued
    QTRY_COMPARE(spy.count(), 2);
    // late has no parent, so the test deletes it itself, after the layer.
    delete late;
}

// Runs the tests under a QCoreApplication, which provides the event loop that queued notices and
// QTRY_COMPARE rely on.
QTEST_GUILESS_MAIN(TestSimHidLayer)
#include "tst_simhidlayer.moc"

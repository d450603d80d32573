// SPDX-License-Identifier: Apache-2.0
#include "EchoHidModel.h"

#include "HID/Hid"
#include "sim/SimBench.h"

#include <QtTest>

#include <array>
#include <memory>

namespace {

// This vendor and product pair is how the table finds USB adapters; a bridge on the same bench
// does not match it.
constexpr uint16_t Vid = HID_VENDOR_ID;
constexpr uint16_t UsbPid = HID_USB_ADAPTER_PRODUCT_ID;
// The report ID that leads every USB adapter report, in commands and in answers.
constexpr uint8_t UsbReportId = 6;
constexpr uint8_t ReadRegisterCmd = 0xF3;
constexpr uint8_t ReadCodeType1 = 0x81;

// The link's 33-byte buffer: a register read command for the USB adapter.
std::array<uint8_t, 33> readCommand(uint8_t sequence, uint8_t address)
{
    // Builds a zero-filled 33-byte buffer starting with ID, command, sequence, 3, ReadCodeType1, 1
    // and address. The sequence byte comes back in byte 2 of the answer, which lets tests tell
    // answers apart.
    std::array<uint8_t, 33> buffer{};
    const uint8_t head[] = {UsbReportId, ReadRegisterCmd, sequence, 3, ReadCodeType1, 1, address};
    std::copy(std::begin(head), std::end(head), buffer.begin());
    return buffer;
}

// An answer buffer as ReadReport is given it: 33 zero bytes with only the report ID set.
std::array<uint8_t, 33> answerBuffer()
{
    std::array<uint8_t, 33> buffer{};
    buffer[0] = UsbReportId;
    return buffer;
}

// Returns the first count bytes, for comparison with what the simulated device saw.
SimReport firstBytes(const std::array<uint8_t, 33> &buffer, size_t count)
{
    return SimReport(buffer.begin(), buffer.begin() + count);
}

} // namespace

// The USB adapter table on the simulated bench: slots, result codes, report
// sizes and the single-device redirection.
class TestHidDeviceTable : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void openAndClose();
    void openOutsideTheSlotsFails();
    void registerReadRoundTrip();
    void twoAdaptersGoToTheirSlots();
    void inputQueueSizeRaisedForLaterDevices();
    void singleOpenDeviceTakesEveryTransfer();
    void transferToClosedSlotFails();
    void lengthChecks_data();
    void lengthChecks();
    void writeTimeOut();
    void readTimeOutLeavesNothingPending();
    void lateAnswerIsFlushed();
    void removedDevice_data();
    void removedDevice();
    void closeAfterRemovalWithoutTransfer();
    void removedDeviceKeepsItsTransfers();
    void featureReportsWhenDeviceHasNoInterruptReports();
    void featureReportsAfterRemoval();

private:
    std::unique_ptr<SimBench> bench;
};

void TestHidDeviceTable::init()
{
    bench = std::make_unique<SimBench>();
}

void TestHidDeviceTable::cleanup()
{
    bench.reset();
}

void TestHidDeviceTable::openAndClose()
{
    CHidDeviceTable table;
    QCOMPARE(table.GetDeviceCount(Vid, UsbPid), 0);
    // With nothing plugged there is no device to count or open.
    QCOMPARE(table.OpenDevice(0, Vid, UsbPid, 0), int(HID_NO_DEVICE));

    bench->plugBridge();
    bench->plugUsbAdapter();
    QCOMPARE(table.GetDeviceCount(Vid, UsbPid), 1);
    QCOMPARE(table.OpenDevice(0, Vid, 0x1234, 0), int(HID_NO_DEVICE));
    // Slot 1 needs a second matching adapter, because a slot number is a position among the
    // matching devices.
    QCOMPARE(table.OpenDevice(1, Vid, UsbPid, 0), int(HID_NO_DEVICE));

    QCOMPARE(table.OpenDevice(0, Vid, UsbPid, 0), int(HID_OK));
    QVERIFY(table.IsOpened(0));
    QCOMPARE(table.openCountValue(), 1);
    // These lengths are read from the device on open; a feature length of 0 means it has no
    // feature reports.
    QCOMPARE(int(table.inputReportLengthValue()), 32);
    QCOMPARE(int(table.outputReportLengthValue()), 32);
    QCOMPARE(int(table.featureReportLengthValue()), 0);
    // No size asked for: the device's own queue size is taken.
    QCOMPARE(int(table.numInputBuffersValue()), int(SimHidDevice::DefaultInputQueueSize));
    // An open device is still counted as present.
    QCOMPARE(table.GetDeviceCount(Vid, UsbPid), 1);

    // An occupied slot cannot be opened again until it is closed. Closing the last open slot
    // resets the shared lengths to 0, as shown below.
    QCOMPARE(table.OpenDevice(0, Vid, UsbPid, 0), int(HID_SLOT_ALREADY_OPEN));
    QCOMPARE(table.CloseDevice(0), int(HID_OK));
    QVERIFY(!table.IsOpened(0));
    QCOMPARE(table.openCountValue(), 0);
    QCOMPARE(int(table.inputReportLengthValue()), 0);
    QCOMPARE(table.CloseDevice(0), int(HID_SLOT_NOT_OPEN));
    // Closing a slot that was never opened returns the same code as closing one twice.
    QCOMPARE(table.CloseDevice(5), int(HID_SLOT_NOT_OPEN));
}

void TestHidDeviceTable::openOutsideTheSlotsFails()
{
    bench->plugUsbAdapter();
    CHidDeviceTable table;
    // -1 and HID_MAX_SLOTS lie outside the slots: open gives HID_NO_DEVICE, and close, IsOpened
    // and FlushQueue all refuse without touching the open count.
    QCOMPARE(table.OpenDevice(-1, Vid, UsbPid, 0), int(HID_NO_DEVICE));
    QCOMPARE(table.OpenDevice(HID_MAX_SLOTS, Vid, UsbPid, 0), int(HID_NO_DEVICE));
    QCOMPARE(table.CloseDevice(HID_MAX_SLOTS), int(HID_SLOT_NOT_OPEN));
    QVERIFY(!table.IsOpened(-1));
    QVERIFY(!table.FlushQueue(HID_MAX_SLOTS));
    QCOMPARE(table.openCountValue(), 0);
}

void TestHidDeviceTable::registerReadRoundTrip()
{
    SimHidDevice *adapter = bench->plugUsbAdapter();
    CHidDeviceTable table;
    QCOMPARE(table.OpenDevice(0, Vid, UsbPid, 0), int(HID_OK));

    const auto command = readCommand(0x11, 0xFE);
    // The third argument of WriteReport and ReadReport is the slot to use.
    QCOMPARE(table.WriteReport(command.data(), command.size(), 0), int(HID_OK));
    // 33 bytes in, one 32-byte report (ID included) out.
    QCOMPARE(adapter->sentReports(), std::vector<SimReport>{firstBytes(command, 32)});

    auto answer = answerBuffer();
    answer[32] = 0xAA; // cleared by the read: the table copies 33 bytes back
    QCOMPARE(table.ReadReport(answer.data(), answer.size(), 0), int(HID_OK));
    // The answer repeats the ID, the command and sequence 0x11; the remaining bytes are the
    // adapter model's reply for address 0xFE.
    const SimReport expected = {UsbReportId, ReadRegisterCmd, 0x11, 0, 1, 0x24};
    QCOMPARE(firstBytes(answer, expected.size()), expected);
    QCOMPARE(answer[32], uint8_t(0));
    // The read consumed the answer, so nothing is left queued for the next command.
    QCOMPARE(adapter->queuedInputReports(), size_t(0));
}

void TestHidDeviceTable::twoAdaptersGoToTheirSlots()
{
    SimHidDevice *first = bench->plugUsbAdapter();
    bench->plugBridge();
    SimHidDevice *second = bench->plugUsbAdapter();
    CHidDeviceTable table;
    QCOMPARE(table.GetDeviceCount(Vid, UsbPid), 2);

    // Opened in reverse order: each slot still gets its position.
    QCOMPARE(table.OpenDevice(1, Vid, UsbPid, 0), int(HID_OK));
    QCOMPARE(table.OpenDevice(0, Vid, UsbPid, 0), int(HID_OK));
    // There is no third adapter; the bridge plugged between the two is not counted.
    QCOMPARE(table.OpenDevice(2, Vid, UsbPid, 0), int(HID_NO_DEVICE));
    QCOMPARE(table.openCountValue(), 2);

    const auto toFirst = readCommand(1, 0xFE);
    const auto toSecond = readCommand(2, 0xFF);
    // Writes go out in reverse slot order, and each adapter records only the command sent to its
    // own slot.
    QCOMPARE(table.WriteReport(toSecond.data(), toSecond.size(), 1), int(HID_OK));
    QCOMPARE(table.WriteReport(toFirst.data(), toFirst.size(), 0), int(HID_OK));
    QCOMPARE(first->sentReports(), std::vector<SimReport>{firstBytes(toFirst, 32)});
    QCOMPARE(second->sentReports(), std::vector<SimReport>{firstBytes(toSecond, 32)});

    auto answer = answerBuffer();
    // Slot 1 answers sequence 2 and slot 0 answers sequence 1, so each read comes from its own
    // device.
    QCOMPARE(table.ReadReport(answer.data(), answer.size(), 1), int(HID_OK));
    QCOMPARE(answer[2], uint8_t(2));
    QCOMPARE(answer[5], uint8_t(0x80)); // chip id low byte
    QCOMPARE(table.ReadReport(answer.data(), answer.size(), 0), int(HID_OK));
    QCOMPARE(answer[2], uint8_t(1));
    QCOMPARE(answer[5], uint8_t(0x24));

    // Closing one keeps the other usable: the shared lengths stay.
    QCOMPARE(table.CloseDevice(1), int(HID_OK));
    // Slot 0 is still open, so the lengths shared by the table keep the value 32.
    QCOMPARE(int(table.inputReportLengthValue()), 32);
    QCOMPARE(table.WriteReport(toFirst.data(), toFirst.size(), 0), int(HID_OK));
    QCOMPARE(first->sentReports().size(), size_t(2));
}

void TestHidDeviceTable::inputQueueSizeRaisedForLaterDevices()
{
    bench->plugUsbAdapter();
    SimHidDevice *second = bench->plugUsbAdapter();
    CHidDeviceTable table;
    // The first open only reads the device's queue size into numInputBuffersValue, even though 100
    // is asked for.
    QCOMPARE(table.OpenDevice(0, Vid, UsbPid, 100), int(HID_OK));
    // The first device only tells its size.
    QCOMPARE(int(table.numInputBuffersValue()), int(SimHidDevice::DefaultInputQueueSize));

    QCOMPARE(table.OpenDevice(1, Vid, UsbPid, 100), int(HID_OK));
    // The second open applies 100 to its device, and the table now reports 100.
    QCOMPARE(int(table.numInputBuffersValue()), 100);
    uint16_t size = 0;
    QVERIFY(second->inputQueueSize(second->session(), &size));
    QCOMPARE(int(size), 100);
}

void TestHidDeviceTable::singleOpenDeviceTakesEveryTransfer()
{
    SimHidDevice *first = bench->plugUsbAdapter();
    SimHidDevice *second = bench->plugUsbAdapter();
    CHidDeviceTable table;
    // Only slot 1 is open, and it holds the second adapter.
    QCOMPARE(table.OpenDevice(1, Vid, UsbPid, 0), int(HID_OK));

    const auto command = readCommand(7, 0xFE);
    // Slot 40 does not exist, but with one device open every transfer goes to it: the write
    // reaches the second adapter, and the read from slot 0 returns sequence 7.
    QCOMPARE(table.WriteReport(command.data(), command.size(), 40), int(HID_OK));
    QCOMPARE(second->sentReports().size(), size_t(1));
    auto answer = answerBuffer();
    QCOMPARE(table.ReadReport(answer.data(), answer.size(), 0), int(HID_OK));
    QCOMPARE(answer[2], uint8_t(7));

    // With two open, a transfer goes where it is addressed.
    QCOMPARE(table.OpenDevice(0, Vid, UsbPid, 0), int(HID_OK));
    // With two slots open, slot 40 is refused instead of redirected.
    QCOMPARE(table.WriteReport(command.data(), command.size(), 40), int(HID_SLOT_NOT_OPEN));
    QCOMPARE(table.CloseDevice(1), int(HID_OK));
    // After slot 1 closes, a write addressed to it goes to the single open slot 0, which is the
    // first adapter; the second adapter's count stays at 1.
    QCOMPARE(table.WriteReport(command.data(), command.size(), 1), int(HID_OK));
    QCOMPARE(first->sentReports().size(), size_t(1));
    QCOMPARE(second->sentReports().size(), size_t(1));
}

void TestHidDeviceTable::transferToClosedSlotFails()
{
    bench->plugUsbAdapter();
    CHidDeviceTable table;
    const auto command = readCommand(1, 0xFE);
    // With no slot open there is no device to redirect to, so both transfers are refused.
    QCOMPARE(table.WriteReport(command.data(), command.size(), 0), int(HID_SLOT_NOT_OPEN));
    auto answer = answerBuffer();
    answer[1] = 0x5A;
    QCOMPARE(table.ReadReport(answer.data(), answer.size(), 0), int(HID_SLOT_NOT_OPEN));
    QCOMPARE(answer[1], uint8_t(0x5A)); // refused before any copy
    // FlushQueue also refuses a slot that is not open.
    QVERIFY(!table.FlushQueue(0));
}

void TestHidDeviceTable::lengthChecks_data()
{
    QTest::addColumn<int>("inputLength");
    QTest::addColumn<int>("outputLength");
    QTest::addColumn<bool>("write");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("code");

    // Reports of 32 bytes, ID included, as the USB adapter has.
    QTest::newRow("write 33 sends 32") << 32 << 32 << true << 33 << int(HID_OK);
    QTest::newRow("write 34 too long") << 32 << 32 << true << 34 << int(HID_BAD_LENGTH);
    QTest::newRow("write 0") << 32 << 32 << true << 0 << int(HID_BAD_LENGTH);
    // A write shorter than the report is accepted.
    QTest::newRow("write 2 short") << 32 << 32 << true << 2 << int(HID_OK);
    QTest::newRow("read 33 fits one") << 32 << 32 << false << 33 << int(HID_OK);
    // A read needs room for one whole report, 33 bytes, so 32 is refused; a larger buffer, such as
    // 600, is accepted.
    QTest::newRow("read 32 no room") << 32 << 32 << false << 32 << int(HID_BAD_LENGTH);
    QTest::newRow("read 0") << 32 << 32 << false << 0 << int(HID_BAD_LENGTH);
    QTest::newRow("read 600 capped") << 32 << 32 << false << 600 << int(HID_OK);
    // 64 data bytes behind ID 0.
    QTest::newRow("64-byte device, read 33") << 65 << 65 << false << 33 << int(HID_BAD_LENGTH);
    // For 65-byte reports the limits shift by the same amount: a read needs at least 66 bytes and
    // a write may pass at most 66.
    QTest::newRow("64-byte device, read 66") << 65 << 65 << false << 66 << int(HID_OK);
    QTest::newRow("64-byte device, write 33") << 65 << 65 << true << 33 << int(HID_OK);
    QTest::newRow("64-byte device, write 67") << 65 << 65 << true << 67 << int(HID_BAD_LENGTH);
}

void TestHidDeviceTable::lengthChecks()
{
    QFETCH(int, inputLength);
    QFETCH(int, outputLength);
    QFETCH(bool, write);
    QFETCH(int, length);
    QFETCH(int, code);

    // A product ID of its own, so only the echo device matches.
    const uint16_t pid = 0x7001;
    SimHidDevice *device =
        bench->layer().plug(std::make_shared<EchoHidModel>(Vid, pid, uint16_t(inputLength), uint16_t(outputLength)));
    CHidDeviceTable table;
    QCOMPARE(table.OpenDevice(0, Vid, pid, 0), int(HID_OK));

    // At least one byte is kept so that buffer[0] exists for the zero-length rows; it is set to ID
    // 0.
    std::vector<uint8_t> buffer(std::max(length, 1), 0x5C);
    buffer[0] = 0;
    if (write) {
        QCOMPARE(table.WriteReport(buffer.data(), uint32_t(length), 0), code);
        // A write that is accepted sends exactly one report, and a refused one sends none.
        QCOMPARE(device->sentReports().size(), size_t(code == HID_OK ? 1 : 0));
    } else {
        device->injectInputReport(SimReport(size_t(inputLength), 0x3C));
        QCOMPARE(table.ReadReport(buffer.data(), uint32_t(length), 0), code);
        // A refused read leaves the injected report queued; an accepted one consumes it.
        QCOMPARE(device->queuedInputReports(), size_t(code == HID_OK ? 0 : 1));
        if (code == HID_OK) {
            QCOMPARE(buffer[1], uint8_t(0x3C));
            // The report's 0x3C bytes reach the buffer at least from index 1 up to inputLength -
            // 1, for example index 31 for a 32-byte report.
            QCOMPARE(buffer[size_t(inputLength) - 1], uint8_t(0x3C));
        }
    }
}

void TestHidDeviceTable::writeTimeOut()
{
    SimHidDevice *adapter = bench->plugUsbAdapter();
    CHidDeviceTable table;
    QCOMPARE(table.OpenDevice(0, Vid, UsbPid, 0), int(HID_OK));
    SimHidFaults faults;
    // Latency of 200 ms against the table's own timeout for the write, which lies between the
    // elapsed bounds checked below.
    faults.latencyMs = 200;
    adapter->setFaults(faults);

    QElapsedTimer timer;
    timer.start();
    const auto command = readCommand(1, 0xFE);
    QCOMPARE(table.WriteReport(command.data(), command.size(), 0), int(HID_TIMEOUT));
    QVERIFY2(timer.elapsed() >= 25 && timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(adapter->sentReports().empty());
}

void TestHidDeviceTable::readTimeOutLeavesNothingPending()
{
    SimHidDevice *adapter = bench->plugUsbAdapter();
    CHidDeviceTable table;
    QCOMPARE(table.OpenDevice(0, Vid, UsbPid, 0), int(HID_OK));
    SimHidFaults faults;
    // The adapter accepts commands but sends no reply.
    faults.noAnswer = true;
    adapter->setFaults(faults);

    const auto command = readCommand(1, 0xFE);
    QCOMPARE(table.WriteReport(command.data(), command.size(), 0), int(HID_OK));
    auto answer = answerBuffer();
    answer.fill(0xEE);
    QElapsedTimer timer;
    timer.start();
    // No answer arrives, so the read gives up after the table's timeout.
    QCOMPARE(table.ReadReport(answer.data(), answer.size(), 0), int(HID_TIMEOUT));
    QVERIFY2(timer.elapsed() >= 25 && timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    // The cleared report comes back whatever the outcome.
    QCOMPARE(answer, (std::array<uint8_t, 33>{}));

    // No read is left waiting: the next report goes to the next read.
    SimReport unsolicited(32, 0);
    // A report the adapter sends unasked, with no command behind it.
    unsolicited[0] = UsbReportId;
    unsolicited[1] = 0x42;
    adapter->injectInputReport(unsolicited);
    answer = answerBuffer();
    QCOMPARE(table.ReadReport(answer.data(), answer.size(), 0), int(HID_OK));
    // The next read returns it whole, so no earlier read was still waiting to take it.
    QCOMPARE(firstBytes(answer, 32), unsolicited);
}

void TestHidDeviceTable::lateAnswerIsFlushed()
{
    SimHidDevice *adapter = bench->plugUsbAdapter();
    CHidDeviceTable table;
    QCOMPARE(table.OpenDevice(0, Vid, UsbPid, 0), int(HID_OK));
    SimHidFaults faults;
    faults.noAnswer = true;
    adapter->setFaults(faults);
    const auto first = readCommand(1, 0xFE);
    QCOMPARE(table.WriteReport(first.data(), first.size(), 0), int(HID_OK));
    auto answer = answerBuffer();
    QCOMPARE(table.ReadReport(answer.data(), answer.size(), 0), int(HID_TIMEOUT));

    // The answer to the first command turns up after its read gave up.
    SimReport late(32, 0);
    late[0] = UsbReportId;
    late[1] = ReadRegisterCmd;
    late[2] = 1;
    adapter->injectInputReport(late);
    // FlushQueue drops the late answer; otherwise the read after the second command would receive
    // the answer to the first.
    QVERIFY(table.FlushQueue(0));
    QCOMPARE(adapter->queuedInputReports(), size_t(0));

    // Faults are cleared so the second command gets a normal answer.
    adapter->setFaults(SimHidFaults());
    const auto second = readCommand(2, 0xFF);
    QCOMPARE(table.WriteReport(second.data(), second.size(), 0), int(HID_OK));
    QCOMPARE(table.ReadReport(answer.data(), answer.size(), 0), int(HID_OK));
    // The answer carries sequence 2, so it belongs to the second command and not to the flushed
    // one.
    QCOMPARE(answer[2], uint8_t(2));
    QCOMPARE(answer[5], uint8_t(0x80));
}

void TestHidDeviceTable::removedDevice_data()
{
    QTest::addColumn<bool>("write");
    QTest::newRow("write") << true;
    QTest::newRow("read") << false;
}

void TestHidDeviceTable::removedDevice()
{
    QFETCH(bool, write);
    SimHidDevice *adapter = bench->plugUsbAdapter();
    CHidDeviceTable table;
    QCOMPARE(table.OpenDevice(0, Vid, UsbPid, 0), int(HID_OK));
    // The adapter is removed while its slot is open.
    bench->layer().unplug(adapter);

    // The handle stays until it is closed; every transfer on it fails.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto buffer = write ? readCommand(1, 0xFE) : answerBuffer();
        const int code = write ? table.WriteReport(buffer.data(), buffer.size(), 0)
                               : table.ReadReport(buffer.data(), buffer.size(), 0);
        // The table reports HID_SYSTEM_ERROR here, where CHid reports its timeout result.
        QCOMPARE(code, int(HID_SYSTEM_ERROR));
        QVERIFY(table.IsOpened(0));
        QCOMPARE(table.openCountValue(), 1);
    }
    // Close still succeeds on the removed device's handle, and only then does the slot become
    // free.
    QCOMPARE(table.CloseDevice(0), int(HID_OK));
    QCOMPARE(table.openCountValue(), 0);
    QCOMPARE(table.CloseDevice(0), int(HID_SLOT_NOT_OPEN));

    // Back again, the adapter opens into the freed slot.
    bench->layer().replug(adapter);
    QCOMPARE(table.OpenDevice(0, Vid, UsbPid, 0), int(HID_OK));
    QCOMPARE(table.openCountValue(), 1);
    const auto command = readCommand(2, 0xFE);
    QCOMPARE(table.WriteReport(command.data(), command.size(), 0), int(HID_OK));
}

void TestHidDeviceTable::closeAfterRemovalWithoutTransfer()
{
    SimHidDevice *adapter = bench->plugUsbAdapter();
    CHidDeviceTable table;
    QCOMPARE(table.OpenDevice(0, Vid, UsbPid, 0), int(HID_OK));
    bench->layer().unplug(adapter);
    // Flushing a removed device fails, but the slot stays open.
    QVERIFY(!table.FlushQueue(0));
    QVERIFY(table.IsOpened(0));
    // Replugged before anyone closed the slot: the slot still holds the
    // old handle, which stays dead; the new device waits for the slot.
    bench->layer().replug(adapter);
    const auto command = readCommand(1, 0xFE);
    // The slot still holds the old handle, so the write fails even though the adapter is back.
    QCOMPARE(table.WriteReport(command.data(), command.size(), 0), int(HID_SYSTEM_ERROR));
    QCOMPARE(table.OpenDevice(0, Vid, UsbPid, 0), int(HID_SLOT_ALREADY_OPEN));
    QCOMPARE(table.CloseDevice(0), int(HID_OK));
    // Only after the old handle is closed does the slot open onto the returned adapter.
    QCOMPARE(table.OpenDevice(0, Vid, UsbPid, 0), int(HID_OK));
    QCOMPARE(table.WriteReport(command.data(), command.size(), 0), int(HID_OK));
    QCOMPARE(adapter->sentReports().size(), size_t(1));
}

void TestHidDeviceTable::removedDeviceKeepsItsTransfers()
{
    // Two adapters open, the one in slot 1 is removed: its transfers keep
    // failing and are never redirected to the adapter still open.
    SimHidDevice *first = bench->plugUsbAdapter();
    SimHidDevice *second = bench->plugUsbAdapter();
    CHidDeviceTable table;
    QCOMPARE(table.OpenDevice(0, Vid, UsbPid, 0), int(HID_OK));
    QCOMPARE(table.OpenDevice(1, Vid, UsbPid, 0), int(HID_OK));
    bench->layer().unplug(second);

    const auto command = readCommand(3, 0xFE);
    QCOMPARE(table.WriteReport(command.data(), command.size(), 1), int(HID_SYSTEM_ERROR));
    QVERIFY(table.IsOpened(1));
    QCOMPARE(table.WriteReport(command.data(), command.size(), 1), int(HID_SYSTEM_ERROR));
    // The write failed on slot 1 and was not redirected, because slot 1 still counts as open.
    QVERIFY(first->sentReports().empty());
    QCOMPARE(table.openCountValue(), 2);

    // Once the removed slot is closed, the single-device rule applies.
    QCOMPARE(table.CloseDevice(1), int(HID_OK));
    // Now slot 0 is the only one open, so a transfer addressed to slot 1 goes to the first
    // adapter.
    QCOMPARE(table.WriteReport(command.data(), command.size(), 1), int(HID_OK));
    QCOMPARE(first->sentReports().size(), size_t(1));
}

void TestHidDeviceTable::featureReportsWhenDeviceHasNoInterruptReports()
{
    const uint16_t pid = 0x7002;
    // With report lengths of 0/0 the device has no interrupt reports.
    SimHidDevice *device = bench->layer().plug(std::make_shared<EchoHidModel>(Vid, pid, 0, 0));
    CHidDeviceTable table;
    QCOMPARE(table.OpenDevice(0, Vid, pid, 0), int(HID_OK));
    // The simulated device refuses feature reports, so both fail in the system call.
    std::array<uint8_t, 9> buffer{};
    buffer.fill(0x77);
    // Byte 0 holds the report ID 4.
    buffer[0] = 4;
    QCOMPARE(table.WriteReport(buffer.data(), buffer.size(), 0), int(HID_SYSTEM_ERROR));
    QCOMPARE(table.ReadReport(buffer.data(), buffer.size(), 0), int(HID_SYSTEM_ERROR));
    // After the failed read, byte 0 keeps its ID and every other byte is zeroed; that is the
    // cleared buffer handed back whatever the outcome.
    QCOMPARE(buffer, (std::array<uint8_t, 9>{4, 0, 0, 0, 0, 0, 0, 0, 0}));
    QVERIFY(device->sentReports().empty());
    // The device is still there, so the handle stays valid.
    QVERIFY(table.IsOpened(0));
    QCOMPARE(table.CloseDevice(0), int(HID_OK));
}

void TestHidDeviceTable::featureReportsAfterRemoval()
{
    const uint16_t pid = 0x7003;
    // An echo device with no interrupt reports, removed right after it is opened.
    SimHidDevice *device = bench->layer().plug(std::make_shared<EchoHidModel>(Vid, pid, 0, 0));
    CHidDeviceTable table;
    QCOMPARE(table.OpenDevice(0, Vid, pid, 0), int(HID_OK));
    bench->layer().unplug(device);

    // Feature transfers on the removed device's handle fail like the
    // interrupt ones; the handle stays until closed.
    std::array<uint8_t, 9> buffer{};
    buffer[0] = 4;
    QCOMPARE(table.WriteReport(buffer.data(), buffer.size(), 0), int(HID_SYSTEM_ERROR));
    // The second write fails the same way: the removal stays in effect on every transfer.
    QCOMPARE(table.WriteReport(buffer.data(), buffer.size(), 0), int(HID_SYSTEM_ERROR));
    QCOMPARE(table.ReadReport(buffer.data(), buffer.size(), 0), int(HID_SYSTEM_ERROR));
    QCOMPARE(buffer, (std::array<uint8_t, 9>{4, 0, 0, 0, 0, 0, 0, 0, 0}));
    QVERIFY(table.IsOpened(0));
    QCOMPARE(table.CloseDevice(0), int(HID_OK));
    // Closing the slot brings the open count back to 0.
    QCOMPARE(table.openCountValue(), 0);
}

QTEST_GUILESS_MAIN(TestHidDeviceTable)
#include "tst_hiddevicetable.moc"

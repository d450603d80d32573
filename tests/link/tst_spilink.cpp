// SPDX-License-Identifier: Apache-2.0
// SPI bridge link against the simulated bridge and chip: packet bytes,
// address forms, the control packets and how failures end an operation.
#include "link/QHID_SPI_Class.h"
#include "sim/SimBench.h"
#include "support/TestBytes.h"

#include <QtTest>

#include <chrono>
#include <functional>
#include <memory>

namespace {
// Any non-zero handle does. Opening fails until a window is set, as `openNeedsWindowAndBridge`
// shows.
constexpr NativeWindowHandle someWindow = 0x1234;

// A 64-byte packet: the given bytes, zeros after them.
QByteArray packet(const QByteArray &head)
{
    // The padding is 64 minus the head's length, so a 64-byte head gets none.
    return head + QByteArray(64 - head.size(), '\0');
}

QByteArray packet(const char *headHex)
{
    return packet(hex(headHex));
}

// A 65-byte input report: report ID 0 first, then at most 64 packet bytes. Longer packets are cut,
// and shorter ones are zero-padded.
SimReport inputReport(const QByteArray &packetBytes)
{
    SimReport report(65, 0);
    std::copy_n(asBytes(packetBytes), std::min(packetBytes.size(), 64), report.begin() + 1);
    return report;
}

// Hands everything to the simulated layer, except that one chosen report
// write fails on the host side (an I/O error that does not last); counts
// the write attempts.
class FlakyWriteLayer : public HidOsLayer
{
public:
    // `inner` is held by reference, so the simulated layer must outlive this wrapper.
    explicit FlakyWriteLayer(HidOsLayer &inner) : inner(inner) {}

    // The default -1 never matches the attempt counter, which starts at 0 and only grows, so no
    // write fails.
    int failingWrite = -1; // attempt number (from 0) that fails
    int writeAttempts = 0;

    // Enumeration and hotplug go straight to the simulated layer. Only `open` is wrapped, so
    // devices opened through it fail on demand.
    std::vector<HidInterfaceInfo> enumerate() override { return inner.enumerate(); }
    std::unique_ptr<HidOsDevice> open(const std::string &path) override;
    HidHotplugMonitor *createHotplugMonitor(QObject *parent) override { return inner.createHotplugMonitor(parent); }

private:
    HidOsLayer &inner;
};

class FlakyWriteDevice : public HidOsDevice
{
public:
    // Takes over the inner device and shares the layer's counters, so attempts are counted across
    // every device opened from the layer.
    FlakyWriteDevice(std::unique_ptr<HidOsDevice> inner, FlakyWriteLayer &layer) : inner(std::move(inner)), layer(layer)
    {}

    HidReportLengths reportLengths() override { return inner->reportLengths(); }
    bool getInputQueueSize(uint16_t *size) override { return inner->getInputQueueSize(size); }
    bool setInputQueueSize(uint16_t size) override { return inner->setInputQueueSize(size); }
    bool flushInputQueue() override { return inner->flushInputQueue(); }
    HidIoResult writeReport(const uint8_t *data, size_t length, int timeoutMs) override
    {
        // The counter is compared before it is incremented, so `failingWrite` 0 fails the first
        // write. A failed attempt is still counted.
        if (layer.writeAttempts++ == layer.failingWrite)
            return HidIoResult::Failed;
        return inner->writeReport(data, length, timeoutMs);
    }
    HidIoResult readReport(uint8_t *data, size_t capacity, int timeoutMs, size_t *received) override
    {
        return inner->readReport(data, capacity, timeoutMs, received);
    }
    bool sendFeatureReport(const uint8_t *data, size_t length) override
    {
        return inner->sendFeatureReport(data, length);
    }
    bool getFeatureReport(uint8_t *data, size_t length) override { return inner->getFeatureReport(data, length); }

private:
    std::unique_ptr<HidOsDevice> inner;
    FlakyWriteLayer &layer;
};

std::unique_ptr<HidOsDevice> FlakyWriteLayer::open(const std::string &path)
{
    // A failed inner open gives null, and no wrapper is made.
    std::unique_ptr<HidOsDevice> device = inner.open(path);
    if (!device)
        return nullptr;
    return std::make_unique<FlakyWriteDevice>(std::move(device), *this);
}

// A Qt message handler is a plain function with no context pointer, so the capture's list is
// reached through this global. It is null whenever no capture is alive.
QStringList *linkLogLines = nullptr;

void keepLinkLogLine(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Only debug lines of the "tarnlink.link" category are kept. All other messages are dropped,
    // not passed to the earlier handler.
    if (type == QtDebugMsg && qstrcmp(context.category, "tarnlink.link") == 0)
        linkLogLines->append(text);
}

// The link's debug lines while it lives; nothing else is shown meanwhile.
class LinkLogCapture
{
public:
    LinkLogCapture()
    {
        linkLogLines = &lines;
        // The earlier handler is saved and restored in the destructor. Only one capture can be
        // alive at a time, since the global pointer is simply overwritten.
        previous = qInstallMessageHandler(keepLinkLogLine);
    }
    ~LinkLogCapture()
    {
        qInstallMessageHandler(previous);
        linkLogLines = nullptr;
    }
    QStringList lines;

private:
    QtMessageHandler previous = nullptr;
};

using LinkOperation = std::function<bool(QHID_SPI_Class &)>;
} // namespace

// Needed for the `std::function` column in `registerFailuresAreLogged_data`.
Q_DECLARE_METATYPE(LinkOperation)

class TestSpiLink : public QObject
{
    Q_OBJECT

    std::unique_ptr<FlakyWriteLayer> flakyLayer; // outlives the link using it
    // `bridge` points into `bench` and is not valid once `bench` is reset. `link` is declared
    // last, so it is destroyed before the bench and the layer it uses.
    std::unique_ptr<SimBench> bench;
    SimHidDevice *bridge = nullptr;
    std::unique_ptr<QHID_SPI_Class> link;

    // Packets as the bridge received them, report ID checked and dropped.
    QList<QByteArray> sent() const
    {
        // Each report is expected to be 65 bytes with report ID 0. A report that is not still goes
        // into the list after a warning, so the compare that follows shows it.
        QList<QByteArray> list;
        for (const SimReport &report : bridge->sentReports()) {
            if (report.size() != 65 || report[0] != 0)
                qWarning("unexpected report of %d bytes", int(report.size()));
            // The report ID byte is dropped, so entries compare directly with the 64-byte
            // `packet()` values.
            list << QByteArray(reinterpret_cast<const char *>(report.data()) + 1, int(report.size()) - 1);
        }
        return list;
    }

    // Replaces any faults set earlier with "no answer" alone.
    void setNoAnswer()
    {
        SimHidFaults faults;
        faults.noAnswer = true;
        bridge->setFaults(faults);
    }

    // The traffic of the open itself, its power packet, is cleared so that `sent()` holds only
    // what the test does afterwards.
    void openFreshLink()
    {
        link = std::make_unique<QHID_SPI_Class>();
        link->setNotifyWindow(someWindow);
        QVERIFY(link->open());
        bridge->clearTraffic();
    }

private slots:
    void init()
    {
        bench = std::make_unique<SimBench>();
        // The bridge must be plugged before `openFreshLink`, because opening needs it.
        bridge = bench->plugBridge();
        openFreshLink();
    }

    void cleanup()
    {
        link.reset();
        bench.reset(); // makes the system layer current again
        flakyLayer.reset();
    }

    void openAndCloseSendPowerPackets()
    {
        // Closing sends one power-result packet, and `isOpen` turns false.
        link->close();
        QVERIFY(!link->isOpen());
        QCOMPARE(sent(), QList<QByteArray>{packet("030102000c")});

        bridge->clearTraffic();
        // A second close on a closed link sends nothing.
        link->close();
        QVERIFY(sent().isEmpty());

        // Reopening sends the power-state packet. Its answer is consumed, so no input report stays
        // queued.
        QVERIFY(link->open());
        QVERIFY(link->isOpen());
        QCOMPARE(sent(), QList<QByteArray>{packet("030003000c")});
        QCOMPARE(bridge->queuedInputReports(), size_t(0));
    }

    void openIsRefusedWhenAlreadyOpen()
    {
        // Opening an already open link fails and leaves it open, without touching the bridge.
        QVERIFY(!link->open());
        QVERIFY(link->isOpen());
        QVERIFY(bridge->traffic().empty());
    }

    void openNeedsWindowAndBridge()
    {
        link->close();
        // A new link with no owner window set cannot open.
        link = std::make_unique<QHID_SPI_Class>();
        QVERIFY(!link->open());
        QVERIFY(!link->isOpen());

        link->setNotifyWindow(someWindow);
        // With a window but no bridge plugged, opening still fails.
        bench->layer().unplug(bridge);
        QVERIFY(!link->open());
        QVERIFY(!link->isOpen());
    }

    void openSucceedsWhenPowerIsRefused()
    {
        link->close();
        // The bridge refuses the power packet, yet the open succeeds and its answer is still
        // consumed.
        bench->bridgeModel().setPowerRefused(true);
        bridge->clearTraffic();
        QVERIFY(link->open());
        QVERIFY(link->isOpen());
        QCOMPARE(sent(), QList<QByteArray>{packet("030003000c")});
        QCOMPARE(bridge->queuedInputReports(), size_t(0));
    }

    void powerPackets_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("resultPacket");
        QTest::addColumn<int>("stateOrOk");
        QTest::addColumn<uint>("codeA");
        QTest::addColumn<uint>("codeB");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<bool>("ok");

        // `stateOrOk` is the state for state packets and the ok flag for result packets. A refused
        // packet is still sent but returns false.
        QTest::newRow("state accepted") << false << false << 2 << 12u << 0u << packet("030002000c") << true;
        QTest::newRow("state refused") << true << false << 2 << 12u << 0u << packet("030002000c") << false;
        QTest::newRow("result ok accepted") << false << true << 1 << 12u << 0u << packet("030102000c") << true;
        // The flag 0 makes a failed result, and the codes 0x0A and 0x05 appear as 05 0a.
        QTest::newRow("result failed, other codes")
            << false << true << 0 << 0x0Au << 0x05u << packet("030202050a") << true;
        QTest::newRow("result refused") << true << true << 1 << 12u << 0u << packet("030102000c") << false;
    }

    void powerPackets()
    {
        QFETCH(bool, refused);
        QFETCH(bool, resultPacket);
        QFETCH(int, stateOrOk);
        QFETCH(uint, codeA);
        QFETCH(uint, codeB);
        QFETCH(QByteArray, expected);
        QFETCH(bool, ok);

        bench->bridgeModel().setPowerRefused(refused);
        const bool result = resultPacket ? link->setPowerResult(stateOrOk != 0, codeA, codeB)
                                         : link->setPowerState(uint8_t(stateOrOk), codeA, codeB);
        QCOMPARE(result, ok);
        QCOMPARE(sent(), QList<QByteArray>{expected});
    }

    void accessPackets_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("regType");
        QTest::addColumn<uint>("addr");
        QTest::addColumn<QByteArray>("expected");

        // For sfr only the address's low byte is sent, so 0x3FE goes out as fe.
        QTest::newRow("readReg8 sfr") << "readReg8" << 1 << 0x1Fu << packet("07321f00000201");
        QTest::newRow("readReg8 sfr, low byte only") << "readReg8" << 1 << 0x3FEu << packet("0732fe00000201");
        // Dig and ana share one window. From the rows, 0x81 becomes 0x801, 0x90 becomes 0x810, and
        // 0x7F becomes 0x8FF: the offset from 0x80 is kept to a byte.
        QTest::newRow("readReg8 dig 0x81") << "readReg8" << 2 << 0x81u << packet("07220108000201");
        QTest::newRow("readReg8 ana 0x7F wraps") << "readReg8" << 3 << 0x7Fu << packet("0722ff08000201");
        // Register types other than 1, 2 and 3 use op 00 with the address's low byte, so 0x1234
        // gives 34.
        QTest::newRow("readReg8 other type") << "readReg8" << 0 << 0x1234u << packet("07003400000201");
        // Writes carry the value 0x96 after the length byte.
        QTest::newRow("writeReg8 sfr 0x1F") << "writeReg8" << 1 << 0x1Fu << packet("08311f0000020196");
        QTest::newRow("writeReg8 ana 0x90") << "writeReg8" << 3 << 0x90u << packet("0821100800020196");
        QTest::newRow("writeReg8 other type") << "writeReg8" << 5 << 0x142u << packet("0800420000020196");
        QTest::newRow("writeBridgeReg") << "writeBridgeReg" << 0 << 0x05u << packet("0841050000020196");
        QTest::newRow("readBridgeReg") << "readBridgeReg" << 0 << 0x05u << packet("07420500000201");
        // The page is `addr >> 8` and the offset its low byte. 0x1FF7 gives page 0x1F and offset
        // 0xF7, sent as f7 1f 00, with length 04 and the four data bytes.
        QTest::newRow("writePageData") << "writePageData" << 0 << 0x1FF7u << packet("0801f71f000204a1a2a3a4");
        QTest::newRow("readPageData") << "readPageData" << 0 << 0x1234u << packet("07023412000201");
        // Block addresses go out in three bytes, lowest first.
        QTest::newRow("writeBlock 24-bit") << "writeBlock" << 0 << 0x123456u << packet("08015634120204a1a2a3a4");
        QTest::newRow("readBlock 24-bit") << "readBlock" << 0 << 0xABCDEFu << packet("0702efcdab0201");
    }

    void accessPackets()
    {
        QFETCH(QString, op);
        QFETCH(int, regType);
        QFETCH(uint, addr);
        QFETCH(QByteArray, expected);

        const uint8_t value = 0x96;
        uint8_t byte = 0;
        QByteArray data = hex("a1a2a3a4");
        // Only the page operations use this. Their expected addresses are page times 256 plus the
        // offset.
        const uint16_t page = uint16_t(addr >> 8);
        bool ok = false;
        if (op == "readReg8")
            ok = link->readReg8(regType, addr, &byte);
        else if (op == "writeReg8")
            ok = link->writeReg8(regType, addr, &value);
        else if (op == "writeBridgeReg")
            ok = link->writeBridgeReg(uint8_t(addr), &value);
        else if (op == "readBridgeReg")
            ok = link->readBridgeReg(uint8_t(addr), &byte);
        else if (op == "writePageData")
            ok = link->writePageData(page, uint8_t(addr), asBytes(data), data.size());
        else if (op == "readPageData")
            ok = link->readPageData(page, uint8_t(addr), asBytes(data), 4);
        else if (op == "writeBlock")
            ok = link->writeBlock(addr, asBytes(data), data.size());
        else if (op == "readBlock")
            ok = link->readBlock(addr, asBytes(data), 1);
        // Every row must succeed and send exactly one packet.
        QVERIFY(ok);
        QCOMPARE(sent(), QList<QByteArray>{expected});
    }

    void registersReachTheChip_data()
    {
        QTest::addColumn<int>("regType");
        QTest::addColumn<uint>("addr");
        QTest::newRow("sfr") << 1 << 0x1Fu;
        QTest::newRow("dig") << 2 << 0x81u;
        // A dig address below 0x80 also reaches the same chip register through the window's byte
        // wrap.
        QTest::newRow("dig below 0x80") << 2 << 0x38u;
    }

    void registersReachTheChip()
    {
        QFETCH(int, regType);
        QFETCH(uint, addr);

        const uint8_t written = 0x5C;
        QVERIFY(link->writeReg8(regType, addr, &written));
        // Checks the chip side: the value lands at the same type and address, and a value set on
        // the chip reads back.
        QCOMPARE(bench->chip().reg8(regType, uint8_t(addr)), written);

        bench->chip().setReg8(regType, uint8_t(addr), 0xC5);
        uint8_t read = 0;
        QVERIFY(link->readReg8(regType, addr, &read));
        QCOMPARE(read, uint8_t(0xC5));
    }

    void bridgeRegistersAndMemory()
    {
        const uint8_t value = 0x77;
        QVERIFY(link->writeBridgeReg(0x05, &value));
        QCOMPARE(bench->bridgeModel().bridgeReg(0x05), value);
        bench->bridgeModel().setBridgeReg(0x06, 0x42);
        uint8_t read = 0;
        QVERIFY(link->readBridgeReg(0x06, &read));
        QCOMPARE(read, uint8_t(0x42));

        const QByteArray data = hex("12345678");
        // Memory written at 0x0100 is read back as page 0x01, offset 0x00, which is the same byte.
        QVERIFY(link->writeBlock(0x0100, asBytes(data), data.size()));
        QCOMPARE(bench->chip().memory(0x0100, 4), std::vector<uint8_t>({0x12, 0x34, 0x56, 0x78}));
        QByteArray back(1, '\0');
        QVERIFY(link->readPageData(0x01, 0x00, asBytes(back), 1));
        QCOMPARE(back, hex("12"));
    }

    void pageReadCopiesAtMost32Bytes()
    {
        // 64 bytes are asked for, but one answer carries 32, so only the first 32 are written.
        QByteArray buf(64, char(0xCC));
        QVERIFY(link->readPageData(0, 0, asBytes(buf), buf.size()));
        QCOMPARE(uint8_t(buf.at(0)), uint8_t(0xFF)); // erased memory
        // The untouched back half shows nothing is copied past the 32 answer bytes.
        QCOMPARE(buf.mid(32), QByteArray(32, char(0xCC)));
    }

    void failedReadsLeaveTheValue()
    {
        setNoAnswer();
        // A read that gets no answer leaves the caller's value and buffer as they were.
        uint8_t byte = 0x5A;
        QVERIFY(!link->readReg8(1, 0xFE, &byte));
        QCOMPARE(byte, uint8_t(0x5A));
        QByteArray buf(4, char(0xCC));
        QVERIFY(!link->readBlock(0x10, asBytes(buf), buf.size()));
        QCOMPARE(buf, QByteArray(4, char(0xCC)));
        // Both requests were still sent. The failure comes from the missing answer, not from
        // refusing to send.
        QCOMPARE(sent().size(), 2);
    }

    // A slow bridge answers after the read gave up; the next read must get
    // its own answer, not that one.
    void lateAnswerIsNotTakenByTheNextRead()
    {
        bench->chip().setReg8(2, 0x21, 0x11);
        bench->chip().setReg8(2, 0x22, 0x22);
        // The delay outlasts the link's answer wait, so this read fails and its answer arrives
        // later.
        bench->bridgeModel().setAnswerDelay(std::chrono::milliseconds(1500));
        uint8_t value = 0;
        QVERIFY(!link->readReg8(2, 0x21, &value));
        bench->bridgeModel().setAnswerDelay(std::chrono::microseconds(0));
        // Waits, up to 10 s, until that late answer sits in the host's input queue.
        QTRY_VERIFY_WITH_TIMEOUT(bridge->queuedInputReports() > 0, 10000);
        // Getting 0x22 here shows the queued late answer for 0x21 was not taken as this read's
        // answer. Reading 0x21 again shows nothing stale is left behind.
        QVERIFY(link->readReg8(2, 0x22, &value));
        QCOMPARE(value, uint8_t(0x22));
        QVERIFY(link->readReg8(2, 0x21, &value));
        QCOMPARE(value, uint8_t(0x11));
    }

    void writeReg32LatchesThenStores()
    {
        const uint32_t value = 0xDEADBEEF;
        QElapsedTimer timer;
        timer.start();
        QVERIFY(link->writeReg32(3, 0x40, &value));
        // The four data writes and the address write are at least 20 ms apart in total.
        QVERIFY(timer.elapsed() >= 20); // the latch settles before the store
        QCOMPARE(bench->chip().reg32(0x40), value);
        // The value's bytes go lowest first (ef be ad de) to four consecutive ana addresses. The
        // register address 0x40 is written to the fifth.
        QCOMPARE(sent(), (QList<QByteArray>{packet("0821b8080002"
                                                   "01ef"),
                                            packet("0821b9080002"
                                                   "01be"),
                                            packet("0821ba080002"
                                                   "01ad"),
                                            packet("0821bb080002"
                                                   "01de"),
                                            packet("0821bc080002"
                                                   "0140")}));
    }

    void writeReg32StopsAtFirstFailedWrite_data()
    {
        QTest::addColumn<int>("failingWrite");
        // `failingWrite` is the index of the failing write attempt: 0 to 3 are data bytes and 4 is
        // the address write.
        QTest::newRow("bits 7-0 fail") << 0;
        QTest::newRow("bits 15-8 fail") << 1;
        QTest::newRow("bits 31-24 fail") << 3;
        QTest::newRow("address write fails") << 4;
    }

    void writeReg32StopsAtFirstFailedWrite()
    {
        QFETCH(int, failingWrite);

        // The link is closed before the layer is swapped. `install` makes the wrapper current, and
        // the fresh link then opens through it.
        link->close();
        flakyLayer = std::make_unique<FlakyWriteLayer>(bench->layer());
        HidOsLayer::install(flakyLayer.get());
        openFreshLink();
        // The counters are reset after opening, because the open itself wrote a power packet.
        flakyLayer->writeAttempts = 0;
        flakyLayer->failingWrite = failingWrite;

        bench->chip().setReg32(0x40, 0x01020304);
        const uint32_t value = 0xDEADBEEF;
        QVERIFY(!link->writeReg32(3, 0x40, &value));
        // Nothing is tried after the failing write.
        QCOMPARE(flakyLayer->writeAttempts, failingWrite + 1);
        // The bridge saw only the writes before the failure, since the failed one never reaches
        // it.
        QCOMPARE(sent().size(), failingWrite);
        // The register keeps its old value even when all four data bytes got through before the
        // address write failed.
        QCOMPARE(bench->chip().reg32(0x40), 0x01020304u);
    }

    void registerFailuresAreLogged_data()
    {
        QTest::addColumn<LinkOperation>("operation");
        QTest::addColumn<QStringList>("logged");
        // Each operation runs one access that must fail under the faults set in the test.
        const LinkOperation readChip = [](QHID_SPI_Class &link) {
            uint8_t byte = 0;
            return link.readReg8(2, 0x21, &byte);
        };
        const LinkOperation writeChip = [](QHID_SPI_Class &link) {
            const uint8_t byte = 0x5A;
            return link.writeReg8(1, 0x10, &byte);
        };
        const LinkOperation readBridge = [](QHID_SPI_Class &link) {
            uint8_t byte = 0;
            return link.readBridgeReg(1, &byte);
        };
        const LinkOperation writeBridge = [](QHID_SPI_Class &link) {
            const uint8_t byte = 0x04;
            return link.writeBridgeReg(1, &byte);
        };
        const LinkOperation writeWord = [](QHID_SPI_Class &link) {
            const uint32_t word = 0xDEADBEEF;
            return link.writeReg32(3, 0x40, &word);
        };
        const LinkOperation readMemory = [](QHID_SPI_Class &link) {
            uint8_t data[4] = {};
            return link.readBlock(0x10, data, 4);
        };
        QTest::newRow("chip register read") << readChip << QStringList{"receive data fail"};
        QTest::newRow("chip register write") << writeChip << QStringList{"send data fail"};
        QTest::newRow("bridge register read") << readBridge << QStringList{"receive data fail"};
        QTest::newRow("bridge register write") << writeBridge << QStringList{"send data fail"};
        QTest::newRow("32-bit write, first byte") << writeWord << QStringList{"send data fail"};
        // A memory read logs nothing, since it is not a register access.
        QTest::newRow("memory read: not a register") << readMemory << QStringList();
    }

    // As the other links do, under the link's category; the first report
    // write fails and nothing is answered.
    void registerFailuresAreLogged()
    {
        QFETCH(LinkOperation, operation);
        QFETCH(QStringList, logged);
        setNoAnswer();
        // The first write fails at the bridge. Combined with "no answer", reads and writes both
        // fail at their first step.
        bench->bridgeModel().injectFault(SimSpiBridge::Fault::WriteFails, 0);
        // The capture lives only until the end of the test, so only the operation's lines are
        // collected.
        LinkLogCapture log;
        QVERIFY(!operation(*link));
        QCOMPARE(log.lines, logged);
    }

    void readReg32AndReadDataAreNotOffered()
    {
        uint32_t word = 7;
        uint8_t buf[8] = {};
        // These two calls fail at once on this link and touch neither the bridge nor `word`.
        QVERIFY(!link->readReg32(3, 0x40, &word));
        QVERIFY(!link->readData(buf, 8));
        QCOMPARE(word, 7u);
        QVERIFY(bridge->traffic().empty());
    }

    void setWorkMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("wanted");
        QTest::addColumn<bool>("writes");

        // The mode becomes a value as in `workModeValue`. The link reads bridge register 1 first
        // and writes only when the value differs.
        QTest::newRow("mode 0, already 4") << 0 << 4 << 4 << false;
        QTest::newRow("mode 1, already 2") << 1 << 2 << 2 << false;
        QTest::newRow("mode 1 from 4") << 1 << 4 << 2 << true;
        QTest::newRow("mode 0 from 2") << 0 << 2 << 4 << true;
        QTest::newRow("other mode from 4") << 5 << 4 << 0 << true;
        // A negative mode maps to 0, which is already set, so only the read is sent.
        QTest::newRow("other mode, already 0") << -1 << 0 << 0 << false;
    }

    void setWorkMode()
    {
        QFETCH(int, mode);
        QFETCH(int, current);
        QFETCH(int, wanted);
        QFETCH(bool, writes);

        bench->bridgeModel().setBridgeReg(1, uint8_t(current));
        QVERIFY(link->setWorkMode(mode));
        // The read of bridge register 1 is always the first packet.
        QList<QByteArray> expected{packet("07420100000201")};
        if (writes)
            expected << packet(hex("08410100000201") + char(wanted));
        // When the value differs, the only other packet is a write of the wanted value to bridge
        // register 1.
        QCOMPARE(sent(), expected);
        QCOMPARE(bench->bridgeModel().bridgeReg(1), uint8_t(wanted));
    }

    void setWorkModeFailsWithoutAnswer()
    {
        bench->bridgeModel().setBridgeReg(1, 0);
        setNoAnswer();
        // Without an answer to that first read, the mode is not written and the call fails.
        QVERIFY(!link->setWorkMode(1));
        QCOMPARE(sent(), QList<QByteArray>{packet("07420100000201")});
        QCOMPARE(bench->bridgeModel().bridgeReg(1), uint8_t(0));
    }

    void lengthLimitsSendNothing_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("len");
        // Command payloads are limited to 55 bytes and raw packets to 64. Negative lengths are
        // refused too, and in every case nothing is sent.
        QTest::newRow("sendCommand 56") << "sendCommand" << 56;
        QTest::newRow("sendCommand -1") << "sendCommand" << -1;
        QTest::newRow("sendCommandRead 56") << "sendCommandRead" << 56;
        QTest::newRow("writeData 65") << "writeData" << 65;
        QTest::newRow("transferData 65") << "transferData" << 65;
        QTest::newRow("writePageData 56") << "writePageData" << 56;
        QTest::newRow("writeBlock 56") << "writeBlock" << 56;
    }

    void lengthLimitsSendNothing()
    {
        QFETCH(QString, op);
        QFETCH(int, len);

        // The buffer has 80 bytes, so over-long lengths up to 65 stay inside it.
        QByteArray buf(80, char(0x01));
        uint8_t *data = asBytes(buf);
        uint8_t rsp[64] = {};
        bool ok = true;
        if (op == "sendCommand")
            ok = link->sendCommand(8, 0, data, len);
        else if (op == "sendCommandRead")
            ok = link->sendCommandRead(7, 0, data, len, rsp, 64);
        else if (op == "writeData")
            ok = link->writeData(data, len);
        else if (op == "transferData")
            ok = link->transferData(data, len);
        else if (op == "writePageData")
            ok = link->writePageData(0, 0, data, len);
        else if (op == "writeBlock")
            ok = link->writeBlock(0, data, len);
        QVERIFY(!ok);
        QVERIFY(bridge->traffic().empty());
    }

    void longestCommandAndRawPacket()
    {
        QByteArray command(56, '\0');
        // The bytes are numbered so that any misplaced byte shows in the compare.
        for (int i = 1; i < command.size(); ++i)
            command[i] = char(i);
        // From the expected packet: `command[0]`, here 0, appears second in the header. The 55
        // payload bytes are taken from `command[1]` onward, so the 56-byte buffer covers both. The
        // address 0x020100 goes out as 00 01 02.
        QVERIFY(link->sendCommand(8, 0x020100, asBytes(command), 55));
        QByteArray raw(64, '\0');
        for (int i = 0; i < raw.size(); ++i)
            raw[i] = char(0x80 + i);
        // A full 64-byte raw packet goes out unchanged.
        QVERIFY(link->writeData(asBytes(raw), raw.size()));
        QCOMPARE(sent(), (QList<QByteArray>{hex("0800000102"
                                                "0237")
                                                + command.mid(1, 55) + QByteArray(2, '\0'),
                                            raw}));
    }

    void transferDataReturnsTheAnswer()
    {
        bench->bridgeModel().setBridgeReg(1, 0x04);
        QByteArray buf = hex("07420100000201");
        // The bytes go out as one padded packet, and the bridge's answer is copied back over
        // `buf`. Its first byte is bridge register 1's value, 0x04.
        QVERIFY(link->transferData(asBytes(buf), buf.size()));
        QCOMPARE(sent(), QList<QByteArray>{packet("07420100000201")});
        QCOMPARE(uint8_t(buf.at(0)), uint8_t(0x04));
    }

    void firmwareVersion_data()
    {
        QTest::addColumn<QByteArray>("firmware");
        QTest::addColumn<QByteArray>("stale");
        QTest::addColumn<bool>("ok");

        // A stale report queued before the query is drained, so the verdict always comes from the
        // fresh answer. The second row shows this even when the stale text would match.
        QTest::newRow("match, stale answer drained")
            << QByteArray("LM SPI Bridge V2.5.8") << QByteArray("junk") << true;
        QTest::newRow("other version, stale match drained")
            << QByteArray("LM SPI Bridge V2.5.7") << QByteArray("LM SPI Bridge V2.5.8") << false;
        // The match is case-sensitive, and the text is cut at its first zero byte.
        QTest::newRow("lower case") << QByteArray("lm spi bridge v2.5.8") << QByteArray("junk") << false;
        QTest::newRow("text ends at the first zero")
            << QByteArray("LM SPI\0 V2.5.8", 14) << QByteArray("junk") << false;
        // The bare version text is accepted, and nothing breaks when there is no stale report to
        // drain.
        QTest::newRow("no stale answer") << QByteArray("V2.5.8") << QByteArray() << true;
    }

    void firmwareVersion()
    {
        QFETCH(QByteArray, firmware);
        QFETCH(QByteArray, stale);
        QFETCH(bool, ok);

        bench->bridgeModel().setFirmwareText(firmware.toStdString());
        if (!stale.isEmpty())
            bridge->injectInputReport(inputReport(stale));
        // Only the version query is sent, and no input report is left queued afterwards.
        QCOMPARE(link->checkFirmwareVersion(), ok);
        QCOMPARE(sent(), QList<QByteArray>{packet("0100000000")});
        QCOMPARE(bridge->queuedInputReports(), size_t(0));
    }

    // Stale answers around the version query: the verdict, and the time the
    // check takes against the 1000 ms answer limit (no waiting for a stale
    // answer that is not there).
    void firmwareCheckAroundStaleAnswers_data()
    {
        QTest::addColumn<QByteArray>("firmware");
        QTest::addColumn<int>("staleAfterMs"); // -1: no stale answer
        QTest::addColumn<bool>("ok");

        const QByteArray right("LM SPI Bridge V2.5.8");
        const QByteArray wrong("LM SPI Bridge V2.5.7");
        QTest::newRow("no stale answer") << right << -1 << true;
        QTest::newRow("stale answer queued") << right << 0 << true;
        QTest::newRow("stale answer arriving late") << right << 40 << true;
        QTest::newRow("wrong version") << wrong << -1 << false;
        QTest::newRow("wrong version, stale answer queued") << wrong << 0 << false;
    }

    void firmwareCheckAroundStaleAnswers()
    {
        QFETCH(QByteArray, firmware);
        QFETCH(int, staleAfterMs);
        QFETCH(bool, ok);

        bench->bridgeModel().setFirmwareText(firmware.toStdString());
        // What an earlier power packet left behind.
        if (staleAfterMs >= 0)
            bridge->injectInputReport(inputReport(hex("ee")), std::chrono::milliseconds(staleAfterMs));
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(link->checkFirmwareVersion(), ok);
        const qint64 elapsed = timer.elapsed();
        QCOMPARE(sent(), QList<QByteArray>{packet("0100000000")});
        QCOMPARE(bridge->queuedInputReports(), size_t(0));
        const qint64 answerLimit = 1000;
        // A passing check must take under a quarter of the answer limit (250 ms), so it does not
        // wait for a stale answer that is absent.
        if (ok)
            QVERIFY2(elapsed < answerLimit / 4, qPrintable(QString("%1 ms").arg(elapsed)));
        // With a late stale answer the check lasts at least that delay, so the late 0xEE is
        // drained and not read as the version.
        if (staleAfterMs > 0)
            QVERIFY(elapsed >= staleAfterMs);
    }

    void checkChipId_data()
    {
        QTest::addColumn<int>("chipId");
        QTest::addColumn<bool>("accepted");
        // Only the ids 0x2480 to 0x2482 are accepted.
        QTest::newRow("0x2480") << 0x2480 << true;
        QTest::newRow("0x2481") << 0x2481 << true;
        QTest::newRow("0x2482") << 0x2482 << true;
        QTest::newRow("0x2483") << 0x2483 << false;
        QTest::newRow("0x247F") << 0x247F << false;
    }

    void checkChipId()
    {
        QFETCH(int, chipId);
        QFETCH(bool, accepted);
        bench->chip().setChipId(uint16_t(chipId));
        // Bridge register 1 is set to 2 so the check must switch it to 04. The packets then show
        // the mode read and write, followed by the two sfr reads at 0xFE and 0xFF.
        bench->bridgeModel().setBridgeReg(1, 2);
        QCOMPARE(link->checkChipId(), accepted);
        QCOMPARE(sent(), (QList<QByteArray>{packet("07420100000201"), packet("0841010000020104"),
                                            packet("0732fe00000201"), packet("0732ff00000201")}));
    }

    void closedLinkSendsNothing()
    {
        // On a closed link every call fails without touching the bridge and leaves `byte` as it
        // was.
        link->close();
        bridge->clearTraffic();
        uint8_t byte = 0x5A;
        QByteArray raw(8, '\0');
        QVERIFY(!link->readReg8(1, 0xFE, &byte));
        QVERIFY(!link->writeReg8(1, 0x10, &byte));
        QVERIFY(!link->writeData(asBytes(raw), raw.size()));
        QVERIFY(!link->setPowerState(3, 12, 0));
        QVERIFY(!link->checkFirmwareVersion());
        QCOMPARE(byte, uint8_t(0x5A));
        QVERIFY(bridge->traffic().empty());
    }
};

QTEST_GUILESS_MAIN(TestSpiLink)
#include "tst_spilink.moc"

// SPDX-License-Identifier: Apache-2.0
#include "support/SimSerialStart.h"
#include "link/QUART_Class.h"
#include "sim/SimChip.h"
#include "sim/SimSerialTarget.h"
#include "support/TestBytes.h"

#include <QElapsedTimer>
#include "link/QSerialPortPlus.h"
#include <QtTest>

#include <memory>

namespace {
// The values go through int data columns and are compared against these names in the switches.
enum Operation { Write8, Write32, Read8, Read32 };

// The time-out tests check that a failed read takes at least this long and less than one second
// more.
constexpr int ShortAnswerLimitMs = 300;
} // namespace

class TestUartLink : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void registerFrames_data();
    void registerFrames();
    void unknownRegisterTypeSendsNothing_data();
    void unknownRegisterTypeSendsNothing();
    void failedReadLeavesValue_data();
    void failedReadLeavesValue();
    void staleByteIsDiscardedBeforeRead();
    void lateAnswerIsDiscardedByNextRead();
    void slowAnswerWithinDefaultLimit();
    void checkChipId_data();
    void checkChipId();
    void spiOnlyOperationsSendNothing();
    void rawWriteAndRead();
    void oversizedCommandIsRefused_data();
    void oversizedCommandIsRefused();
    void openFailsForMissingOrBusyPort();
    void operationsFailWhenClosed();
    void writesPauseAfterSending_data();
    void writesPauseAfterSending();

private:
    std::unique_ptr<QUART_Class> makeLink(const QString &portName) const;
    // Waits 150 ms for a first frame; the target is new for each test, so any frame seen here came
    // from the current test.
    bool noFrameArrives() const { return !target->waitForFrames(1, 150); }

    // All three are made fresh in init(); the target holds a reference to chip, so chip must
    // outlive it.
    std::unique_ptr<SimChip> chip;
    std::unique_ptr<SimSerialTarget> target;
    std::unique_ptr<QUART_Class> link;
};

std::unique_ptr<QUART_Class> TestUartLink::makeLink(const QString &portName) const
{
    // Every link in these tests uses 115200 baud, 8 data bits, no parity, one stop bit and no flow
    // control.
    return std::make_unique<QUART_Class>(portName, 115200, QSerialPortPlus::Data8, QSerialPortPlus::NoParity,
                                         QSerialPortPlus::OneStop, QSerialPortPlus::NoFlowControl);
}

void TestUartLink::init()
{
    // The chip is built first because the target is built on it; the link then opens the port path
    // the target exposes.
    chip = std::make_unique<SimChip>();
    target = std::make_unique<SimSerialTarget>(*chip);
    START_SIM_SERIAL_TARGET(*target);
    link = makeLink(QString::fromStdString(target->portPath()));
    QVERIFY(link->open());
    QVERIFY(link->isOpen());
}

void TestUartLink::cleanup()
{
    // Reset in reverse order, so the link closes its port before the target goes and the target
    // goes before the chip it uses.
    link.reset();
    target.reset();
    chip.reset();
}

void TestUartLink::registerFrames_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("regType");
    QTest::addColumn<int>("addr");
    QTest::addColumn<quint32>("value");
    QTest::addColumn<int>("targetWidth");
    QTest::addColumn<QByteArray>("frame");

    // Register type 1 writes with 0x80 and reads with 0x81, type 2 with 0x82 and 0x83, and type 3
    // with 0x84 and 0x85. targetWidth sets the simulated target's access width for that type.
    QTest::newRow("write8 sfr") << int(Write8) << 1 << 0x10 << 0xABu << 1 << QByteArray::fromHex("558010ab00000000");
    QTest::newRow("write8 dig") << int(Write8) << 2 << 0x22 << 0x5Au << 1 << QByteArray::fromHex("5582225a00000000");
    // An 8-bit write to type 3 still goes out with the width byte 04 ahead of the address.
    QTest::newRow("write8 ana") << int(Write8) << 3 << 0x10 << 0xABu << 4 << QByteArray::fromHex("55840410ab000000");
    // A 32-bit value is sent low byte first: 0x12345678 becomes 78 56 34 12.
    QTest::newRow("write32 sfr") << int(Write32) << 1 << 0x11 << 0x12345678u << 4
                                 << QByteArray::fromHex("5580117856341200");
    QTest::newRow("write32 dig") << int(Write32) << 2 << 0x12 << 0x0A0B0C0Du << 4
                                 << QByteArray::fromHex("5582120d0c0b0a00");
    QTest::newRow("write32 ana") << int(Write32) << 3 << 0x20 << 0xA1B2C3D4u << 4
                                 << QByteArray::fromHex("55840420d4c3b2a1");
    // Read frames carry only the address. This row seeds nothing, because address 0xFE is skipped
    // below, so 0x24 must come from the chip's own id.
    QTest::newRow("read8 sfr chip id high")
        << int(Read8) << 1 << 0xFE << 0x24u << 1 << QByteArray::fromHex("5581fe0000000000");
    QTest::newRow("read8 dig") << int(Read8) << 2 << 0x05 << 0x3Cu << 1 << QByteArray::fromHex("5583050000000000");
    // The register holds 0x11223344 and the read must return 0x44, its low byte.
    QTest::newRow("read8 ana takes the low byte")
        << int(Read8) << 3 << 0x30 << 0x44u << 4 << QByteArray::fromHex("5585300000000000");
    QTest::newRow("read32 sfr") << int(Read32) << 1 << 0x40 << 0x7Eu << 4 << QByteArray::fromHex("5581400000000000");
    QTest::newRow("read32 dig") << int(Read32) << 2 << 0x41 << 0x81u << 4 << QByteArray::fromHex("5583410000000000");
    QTest::newRow("read32 ana") << int(Read32) << 3 << 0x31 << 0xCAFEBABEu << 4
                                << QByteArray::fromHex("5585310000000000");
}

// Each operation's frame as the target received it, and its effect or answer.
void TestUartLink::registerFrames()
{
    QFETCH(int, operation);
    QFETCH(int, regType);
    QFETCH(int, addr);
    QFETCH(quint32, value);
    QFETCH(int, targetWidth);
    QFETCH(QByteArray, frame);

    target->model().setAccessWidth(regType, targetWidth);
    const uint8_t address = uint8_t(addr);
    // Reads need their register seeded first. Type 3 has 32-bit registers; the other types take
    // only the low byte of value.
    if (operation == Read8 || operation == Read32) {
        if (regType == 3)
            chip->setReg32(address, operation == Read8 ? 0x11223344u : value);
        else if (address != 0xFE)
            chip->setReg8(regType, address, uint8_t(value));
    }

    switch (operation) {
    case Write8: {
        const uint8_t byte = uint8_t(value);
        QVERIFY(link->writeReg8(regType, address, &byte));
        break;
    }
    case Write32: QVERIFY(link->writeReg32(regType, address, &value)); break;
    case Read8: {
        uint8_t got = 0;
        QVERIFY(link->readReg8(regType, address, &got));
        QCOMPARE(quint32(got), value);
        break;
    }
    case Read32: {
        quint32 got = 0;
        QVERIFY(link->readReg32(regType, address, &got));
        QCOMPARE(got, value);
        break;
    }
    }

    // The target receives frames on its own, so the test waits up to two seconds for the frame
    // before reading the list.
    QVERIFY(target->waitForFrames(1, 2000));
    const auto frames = target->receivedFrames();
    QCOMPARE(int(frames.size()), 1);
    // The bytes are compared as spaced hex, so a mismatch prints readable bytes.
    QCOMPARE(toBytes(frames.front()).toHex(' '), frame.toHex(' '));

    // Writes are also checked on the chip. Types 1 and 2 keep only the low byte, so the 0x12345678
    // written to type 1 must read back as 0x78.
    if (operation == Write8 || operation == Write32) {
        const quint32 stored = regType == 3 ? chip->reg32(address) : chip->reg8(regType, address);
        const quint32 expected = regType == 3 ? value : (value & 0xFF);
        QCOMPARE(stored, expected);
    }
}

void TestUartLink::unknownRegisterTypeSendsNothing_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("regType");
    QTest::newRow("write8 type 0") << int(Write8) << 0;
    QTest::newRow("write32 type 4") << int(Write32) << 4;
    QTest::newRow("read8 type 4") << int(Read8) << 4;
    QTest::newRow("read32 type -1") << int(Read32) << -1;
}

void TestUartLink::unknownRegisterTypeSendsNothing()
{
    QFETCH(int, operation);
    QFETCH(int, regType);
    // The link must log "reg type error"; ignoreMessage also fails the test if that message never
    // appears.
    QTest::ignoreMessage(QtDebugMsg, "reg type error");
    // Sentinel values; they must come back unchanged to show a refused read writes nothing.
    uint8_t byte = 0x5A;
    quint32 word = 0x5A5A5A5A;
    bool ok = true;
    switch (operation) {
    case Write8: ok = link->writeReg8(regType, 1, &byte); break;
    case Write32: ok = link->writeReg32(regType, 1, &word); break;
    case Read8: ok = link->readReg8(regType, 1, &byte); break;
    case Read32: ok = link->readReg32(regType, 1, &word); break;
    }
    QVERIFY(!ok);
    QCOMPARE(byte, uint8_t(0x5A));
    QCOMPARE(word, quint32(0x5A5A5A5A));
    QVERIFY(noFrameArrives());
}

void TestUartLink::failedReadLeavesValue_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("regType");
    QTest::addColumn<int>("bytesSent");
    // bytesSent is how many answer bytes the target actually sent: for a short answer, 3 of a
    // 32-bit read's 4 and 0 of an 8-bit read's 1.
    const int shortAnswer = int(SimSerialModel::Fault::ShortAnswer);
    const int noAnswer = int(SimSerialModel::Fault::NoAnswer);
    QTest::newRow("short answer, 3 of 4 bytes") << shortAnswer << int(Read32) << 3 << 3;
    QTest::newRow("short answer, 0 of 1 byte") << shortAnswer << int(Read8) << 2 << 0;
    QTest::newRow("no answer, 32-bit") << noAnswer << int(Read32) << 3 << 0;
    QTest::newRow("no answer, 8-bit") << noAnswer << int(Read8) << 2 << 0;
}

// The answer limit is shortened so the time-out path runs quickly.
void TestUartLink::failedReadLeavesValue()
{
    QFETCH(int, fault);
    QFETCH(int, operation);
    QFETCH(int, regType);
    QFETCH(int, bytesSent);
    target->model().setFault(SimSerialModel::Fault(fault));
    chip->setReg32(0x30, 0x01020304);
    chip->setReg8(2, 0x30, 0x5C);
    // The first argument keeps the default write limit and the second shortens the answer limit.
    link->setTimeouts(QUART_Class::DefaultWriteTimeoutMs, ShortAnswerLimitMs);

    QTest::ignoreMessage(QtDebugMsg, "receive data fail");
    QElapsedTimer clock;
    clock.start();
    bool ok = true;
    quint32 word = 0xDEADBEEF;
    uint8_t byte = 0xA5;
    if (operation == Read32)
        ok = link->readReg32(regType, 0x30, &word);
    else
        ok = link->readReg8(regType, 0x30, &byte);
    const qint64 elapsed = clock.elapsed();

    QVERIFY(!ok);
    QCOMPARE(word, quint32(0xDEADBEEF));
    QCOMPARE(byte, uint8_t(0xA5));
    // At least the full limit shows the read waited it out rather than giving up on a partial
    // answer; the upper bound catches a hang.
    QVERIFY2(elapsed >= ShortAnswerLimitMs, qPrintable(QString::number(elapsed)));
    QVERIFY2(elapsed < ShortAnswerLimitMs + 1000, qPrintable(QString::number(elapsed)));
    // Confirms the fault happened as planned, so a pass cannot come from a full answer being
    // ignored.
    QCOMPARE(int(target->bytesSent()), bytesSent);
}

// A write the target answers with a stray byte: the byte waits in the port
// until the next read, which must not take it for its answer.
void TestUartLink::staleByteIsDiscardedBeforeRead()
{
    target->model().setFault(SimSerialModel::Fault::StaleByte);
    chip->setReg8(2, 0x41, 0x99);
    const uint8_t written = 0x11;
    QVERIFY(link->writeReg8(2, 0x40, &written));
    // The stray byte must be both sent and sitting unread at the link's port before the read, or
    // the read would not face it.
    QVERIFY(target->waitForBytesSent(1, 2000));
    QVERIFY(target->waitForUnreadBytesAtPort(1, 2000));

    uint8_t got = 0;
    QVERIFY(link->readReg8(2, 0x41, &got));
    // 0x99 is register 0x41's value, so the read took the real answer and not the stray byte.
    QCOMPARE(got, uint8_t(0x99));
    // The write itself still took effect despite the stray byte.
    QCOMPARE(chip->reg8(2, 0x40), written);
}

void TestUartLink::lateAnswerIsDiscardedByNextRead()
{
    chip->setReg8(2, 0x10, 0x77);
    chip->setReg8(2, 0x11, 0x66);
    // With an 800 ms delay and a 150 ms limit, the first read fails and its answer turns up later,
    // unread.
    target->model().setFault(SimSerialModel::Fault::SlowAnswer);
    target->model().setSlowAnswerDelay(800);
    link->setTimeouts(QUART_Class::DefaultWriteTimeoutMs, 150);

    QTest::ignoreMessage(QtDebugMsg, "receive data fail");
    uint8_t got = 0;
    QVERIFY(!link->readReg8(2, 0x10, &got));
    QVERIFY(target->waitForBytesSent(1, 2000));
    QVERIFY(target->waitForUnreadBytesAtPort(1, 2000));

    // The fault is cleared so the second read gets a prompt answer. Getting 0x66 from 0x11 and not
    // the late 0x77 from 0x10 shows the late answer was thrown away.
    target->model().setFault(SimSerialModel::Fault::None);
    QVERIFY(link->readReg8(2, 0x11, &got));
    QCOMPARE(got, uint8_t(0x66));
}

// The one case that runs against the real limit: an answer after 2.6 s is
// still taken.
void TestUartLink::slowAnswerWithinDefaultLimit()
{
    chip->setReg32(0x05, 0x0BADF00D);
    target->model().setFault(SimSerialModel::Fault::SlowAnswer);
    // This read passes only because the default answer limit is longer than the 2.6 s delay; no
    // setTimeouts call is made here.
    target->model().setSlowAnswerDelay(2600);
    QElapsedTimer clock;
    clock.start();
    quint32 got = 0;
    QVERIFY(link->readReg32(3, 0x05, &got));
    QCOMPARE(got, quint32(0x0BADF00D));
    QVERIFY(clock.elapsed() >= 2600);
}

void TestUartLink::checkChipId_data()
{
    QTest::addColumn<int>("chipId");
    QTest::addColumn<bool>("answering");
    QTest::addColumn<bool>("expected");
    // Only 0x2480 is accepted. 0x2481 shows the low byte is checked as well, and 0x8024 shows the
    // high byte is read from 0xFE and the low byte from 0xFF.
    QTest::newRow("0x2480") << 0x2480 << true << true;
    QTest::newRow("0x2481 is not accepted here") << 0x2481 << true << false;
    QTest::newRow("0x8024 swapped") << 0x8024 << true << false;
    QTest::newRow("no answer") << 0x2480 << false << false;
}

void TestUartLink::checkChipId()
{
    QFETCH(int, chipId);
    QFETCH(bool, answering);
    QFETCH(bool, expected);
    chip->setChipId(uint16_t(chipId));
    if (!answering) {
        target->model().setFault(SimSerialModel::Fault::NoAnswer);
        // A short answer limit makes the failing check quick.
        link->setTimeouts(QUART_Class::DefaultWriteTimeoutMs, 100);
        QTest::ignoreMessage(QtDebugMsg, "receive data fail");
    }
    QCOMPARE(link->checkChipId(), expected);
    if (answering) {
        // The id takes two reads, 0xFE first and then 0xFF, as the frame order shows.
        QVERIFY(target->waitForFrames(2, 1000));
        const auto frames = target->receivedFrames();
        QCOMPARE(toBytes(frames[0]).toHex(), QByteArray("5581fe0000000000"));
        QCOMPARE(toBytes(frames[1]).toHex(), QByteArray("5581ff0000000000"));
    }
}

void TestUartLink::spiOnlyOperationsSendNothing()
{
    uint8_t byte = 0x42;
    uint8_t block[16] = {};
    // Each of these returns true over this link without sending a byte, and the read leaves byte
    // unchanged.
    QVERIFY(link->writeBridgeReg(1, &byte));
    QVERIFY(link->readBridgeReg(1, &byte));
    QVERIFY(link->writePageData(2, 0, block, sizeof block));
    QVERIFY(link->readPageData(2, 0, block, sizeof block));
    QVERIFY(link->writeBlock(0x100, block, sizeof block));
    QVERIFY(link->readBlock(0x100, block, sizeof block));
    QVERIFY(link->setWorkMode(0));
    QCOMPARE(byte, uint8_t(0x42));
    QVERIFY(noFrameArrives());
    QCOMPARE(target->bytesSent(), size_t(0));
}

void TestUartLink::rawWriteAndRead()
{
    uint8_t buf[4] = {0xA0, 0xA1, 0xA2, 0xA3};
    // With nothing waiting at the port, a raw read still returns true and leaves the buffer alone;
    // transferData behaves the same way.
    QVERIFY(link->readData(buf, sizeof buf));
    QCOMPARE(buf[0], uint8_t(0xA0));
    QVERIFY(link->transferData(buf, sizeof buf));
    QCOMPARE(buf[0], uint8_t(0xA0));

    // A raw frame goes out as it is; the stray byte the target sends back
    // is what a raw read then finds.
    target->model().setFault(SimSerialModel::Fault::StaleByte);
    // A raw type 2 write of 0x3C to register 0x07, in the same layout the link builds.
    const uint8_t frame[8] = {0x55, 0x82, 0x07, 0x3C, 0, 0, 0, 0};
    QVERIFY(link->writeData(frame, sizeof frame));
    QVERIFY(target->waitForFrames(1, 2000));
    QCOMPARE(toBytes(target->receivedFrames().front()).toHex(), QByteArray("5582073c00000000"));
    QCOMPARE(chip->reg8(2, 0x07), uint8_t(0x3C));
    QVERIFY(target->waitForBytesSent(1, 2000));
    // The stray byte reaches the port some time after it is sent, so the read is retried until
    // buf[0] holds 0xEE. buf[1] keeping 0xA1 shows only the byte that arrived was written.
    QTRY_VERIFY_WITH_TIMEOUT(link->readData(buf, sizeof buf) && buf[0] == 0xEE, 2000);
    QCOMPARE(buf[1], uint8_t(0xA1));
}

void TestUartLink::oversizedCommandIsRefused_data()
{
    QTest::addColumn<int>("cmd");
    QTest::addColumn<int>("len");
    QTest::addColumn<bool>("accepted");
    // The limits follow maxCommandData: five data bytes for 0x82 and four for 0x84, whose width
    // byte takes a place.
    QTest::newRow("5 data bytes fit") << 0x82 << 5 << true;
    QTest::newRow("6 data bytes do not") << 0x82 << 6 << false;
    QTest::newRow("wide frame takes 4") << 0x84 << 4 << true;
    QTest::newRow("wide frame refuses 5") << 0x84 << 5 << false;
    QTest::newRow("negative length") << 0x80 << -1 << false;
}

void TestUartLink::oversizedCommandIsRefused()
{
    QFETCH(int, cmd);
    QFETCH(int, len);
    QFETCH(bool, accepted);
    const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    QCOMPARE(link->sendCommand(uint8_t(cmd), 0x20, data, len), accepted);
    if (!accepted) {
        QVERIFY(noFrameArrives());
        return;
    }
    QVERIFY(target->waitForFrames(1, 2000));
    // Accepted commands send every data byte given: 01..04 after the width byte for 0x84, or
    // 01..05 for 0x82.
    const QByteArray expected =
        cmd == 0x84 ? QByteArray::fromHex("5584042001020304") : QByteArray::fromHex("5582200102030405");
    QCOMPARE(toBytes(target->receivedFrames().front()).toHex(), expected.toHex());
}

void TestUartLink::openFailsForMissingOrBusyPort()
{
    auto missing = makeLink(QStringLiteral("/dev/tarnlink-no-such-port"));
    QVERIFY(!missing->open());
    QVERIFY(!missing->isOpen());

    // A second link cannot open a port the first link holds.
    auto second = makeLink(QString::fromStdString(target->portPath()));
    QVERIFY(!second->open());
    QVERIFY(!second->isOpen());

    // Once the first link lets go, the port can be taken.
    link->close();
    QVERIFY(!link->isOpen());
    QVERIFY(second->open());
}

void TestUartLink::operationsFailWhenClosed()
{
    // After close, the register calls must log the messages set up below, and the raw calls must
    // also fail; nothing may reach the target.
    link->close();
    uint8_t byte = 0;
    quint32 word = 0;
    const uint8_t frame[8] = {0x55};
    QTest::ignoreMessage(QtDebugMsg, "send data fail");
    QVERIFY(!link->writeReg8(1, 0x10, &byte));
    QTest::ignoreMessage(QtDebugMsg, "receive data fail");
    QVERIFY(!link->readReg32(3, 0x10, &word));
    QVERIFY(!link->writeData(frame, sizeof frame));
    QVERIFY(!link->readData(&byte, 1));
    QVERIFY(noFrameArrives());
}

void TestUartLink::writesPauseAfterSending_data()
{
    QTest::addColumn<bool>("wide");
    QTest::newRow("8-bit") << false;
    QTest::newRow("32-bit") << true;
}

// The target gets 10 ms after each write before the next frame can follow.
void TestUartLink::writesPauseAfterSending()
{
    QFETCH(bool, wide);
    QElapsedTimer clock;
    clock.start();
    const uint8_t byte = 1;
    const quint32 word = 2;
    // Either write returns only after the 10 ms pause, so the time measured around the call is at
    // least 10 ms.
    QVERIFY(wide ? link->writeReg32(3, 0x01, &word) : link->writeReg8(2, 0x01, &byte));
    QVERIFY(clock.elapsed() >= 10);
}

QTEST_GUILESS_MAIN(TestUartLink)
#include "tst_uartlink.moc"

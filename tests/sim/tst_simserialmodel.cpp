// SPDX-License-Identifier: Apache-2.0
// The serial target's frame model without a line: framing, access codes,
// what reaches the chip and what goes back, and the faults.
#include "sim/SimAccessCode.h"
#include "sim/SimChip.h"
#include "sim/SimSerialModel.h"
#include "support/TestBytes.h"

#include <QtTest>

#include <memory>

using Frame = SimSerialModel::Frame;
// Registers the Fault enum with Qt's meta-type system so it can serve as a QTest data column.
Q_DECLARE_METATYPE(SimSerialModel::Fault)

namespace {
// Returns a zero-filled frame with head copied into its first bytes, so {0x55, 0x81, 0x20} gives
// 55 81 20 followed by five zeros.
Frame frame(std::initializer_list<int> head)
{
    Frame f{};
    std::copy(head.begin(), head.end(), f.begin());
    return f;
}
} // namespace

class TestSimSerialModel : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function, so each starts with a fresh chip and a fresh model built on
    // it.
    void init();
    void accessCodes_data();
    void accessCodes();
    void framesAreCutFromTheStream();
    void writesReachTheChip();
    void readsAnswerLeastSignificantFirst();
    void faultsShapeTheAnswer_data();
    void faultsShapeTheAnswer();

private:
    std::unique_ptr<SimChip> chip;
    std::unique_ptr<SimSerialModel> model;
};

void TestSimSerialModel::init()
{
    chip = std::make_unique<SimChip>();
    model = std::make_unique<SimSerialModel>(*chip);
}

// Codes 0x80 to 0x85 decode in pairs for register types 1, 2 and 3: the even code writes and the
// odd code reads. 0x7F and 0x86, on either side, are refused.
void TestSimSerialModel::accessCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("known");
    QTest::addColumn<int>("regType");
    QTest::addColumn<bool>("read");
    QTest::newRow("0x7F") << 0x7F << false << 0 << false;
    QTest::newRow("0x80") << 0x80 << true << 1 << false;
    QTest::newRow("0x81") << 0x81 << true << 1 << true;
    QTest::newRow("0x82") << 0x82 << true << 2 << false;
    QTest::newRow("0x83") << 0x83 << true << 2 << true;
    QTest::newRow("0x84") << 0x84 << true << 3 << false;
    QTest::newRow("0x85") << 0x85 << true << 3 << true;
    QTest::newRow("0x86") << 0x86 << false << 0 << false;
}

void TestSimSerialModel::accessCodes()
{
    QFETCH(int, code);
    QFETCH(bool, known);
    QFETCH(int, regType);
    QFETCH(bool, read);
    SimAccessCode access;
    QCOMPARE(SimAccessCode::decode(uint8_t(code), &access), known);
    // regType and read are checked only for codes that decode; for others the test makes no claim
    // on access.
    if (known) {
        QCOMPARE(access.regType, regType);
        QCOMPARE(access.read, read);
    }
}

void TestSimSerialModel::framesAreCutFromTheStream()
{
    // Noise before a start byte is skipped; a frame split over two reads
    // is joined; two frames in one read come out in order.
    const QByteArray first = hex("00ee5582") + hex("01");
    // The noise bytes 00 ee are skipped and 55 82 01 is held as a partial frame, so nothing comes
    // out yet.
    QVERIFY(model->takeFrames(asBytes(first), size_t(first.size())).empty());
    // The first five bytes complete that frame (3 + 5 = 8), the sixth is noise before the next 55,
    // the next eight make the second frame, and the final 55 is held.
    const QByteArray rest = hex("3c0000000000") + hex("5581fe0000000000") + hex("55");
    const std::vector<Frame> frames = model->takeFrames(asBytes(rest), size_t(rest.size()));
    QCOMPARE(int(frames.size()), 2);
    QCOMPARE(toBytes(frames[0]), hex("5582013c00000000"));
    QCOMPARE(toBytes(frames[1]), hex("5581fe0000000000"));

    // After a reset the held start byte is gone.
    model->resetFraming();
    const QByteArray next = hex("5583010000000000");
    // The frame comes out exactly as sent, with nothing from before the reset in front of it.
    const std::vector<Frame> after = model->takeFrames(asBytes(next), size_t(next.size()));
    QCOMPARE(int(after.size()), 1);
    QCOMPARE(toBytes(after[0]), next);
}

void TestSimSerialModel::writesReachTheChip()
{
    // A write gives an empty answer. Code 0x82 stores byte 3 into the type-2 register named by
    // byte 2.
    QVERIFY(model->onFrame(frame({0x55, 0x82, 0x07, 0x3C})).bytes.empty());
    QCOMPARE(int(chip->reg8(2, 0x07)), 0x3C);
    // Type 3 names its width; the value comes least significant first.
    QVERIFY(model->onFrame(frame({0x55, 0x84, 4, 0x10, 0x78, 0x56, 0x34, 0x12})).bytes.empty());
    // 78 56 34 12, least significant first, is 0x12345678.
    QCOMPARE(chip->reg32(0x10), 0x12345678u);
    // An unknown code or width changes nothing.
    model->onFrame(frame({0x55, 0x86, 0x07, 0x99}));
    // Width 7 is refused, so these zeros leave 0x12345678 in place.
    model->onFrame(frame({0x55, 0x84, 7, 0x10, 0, 0, 0, 0}));
    QCOMPARE(int(chip->reg8(2, 0x07)), 0x3C);
    QCOMPARE(chip->reg32(0x10), 0x12345678u);
}

void TestSimSerialModel::readsAnswerLeastSignificantFirst()
{
    chip->setReg8(1, 0x20, 0xA5);
    chip->setReg32(0x05, 0x0BADF00D);
    QCOMPARE(toBytes(model->onFrame(frame({0x55, 0x81, 0x20})).bytes), hex("a5"));
    // 0x0BADF00D comes back as 0d f0 ad 0b.
    QCOMPARE(toBytes(model->onFrame(frame({0x55, 0x85, 0x05})).bytes), hex("0df0ad0b"));
    // After setAccessWidth(1, 4), a type-1 read answers with four bytes instead of one.
    model->setAccessWidth(1, 4);
    QCOMPARE(model->onFrame(frame({0x55, 0x81, 0x20})).bytes.size(), size_t(4));
}

void TestSimSerialModel::faultsShapeTheAnswer_data()
{
    QTest::addColumn<SimSerialModel::Fault>("fault");
    QTest::addColumn<QByteArray>("readAnswer");
    QTest::addColumn<int>("readDelayMs");
    QTest::addColumn<QByteArray>("writeAnswer");
    using F = SimSerialModel::Fault;
    // Per row: NoAnswer empties the read, ShortAnswer drops its last byte (4 to 3), StaleByte
    // leaves the read intact but gives the write an ee byte, and SlowAnswer keeps the bytes and
    // reports the delay.
    QTest::newRow("none") << F::None << hex("0df0ad0b") << 0 << QByteArray();
    QTest::newRow("no answer") << F::NoAnswer << QByteArray() << 0 << QByteArray();
    QTest::newRow("short answer") << F::ShortAnswer << hex("0df0ad") << 0 << QByteArray();
    QTest::newRow("stale byte") << F::StaleByte << hex("0df0ad0b") << 0 << hex("ee");
    QTest::newRow("slow answer") << F::SlowAnswer << hex("0df0ad0b") << 1234 << QByteArray();
}

void TestSimSerialModel::faultsShapeTheAnswer()
{
    QFETCH(SimSerialModel::Fault, fault);
    QFETCH(QByteArray, readAnswer);
    QFETCH(int, readDelayMs);
    QFETCH(QByteArray, writeAnswer);
    chip->setReg32(0x05, 0x0BADF00D);
    model->setFault(fault);
    // Set on every row, but only SlowAnswer reports it; the other rows expect a delay of 0.
    model->setSlowAnswerDelay(1234);
    const SimSerialModel::Answer read = model->onFrame(frame({0x55, 0x85, 0x05}));
    QCOMPARE(toBytes(read.bytes), readAnswer);
    QCOMPARE(read.delayMs, readDelayMs);
    // A write normally answers nothing, so any bytes here come from the fault.
    QCOMPARE(toBytes(model->onFrame(frame({0x55, 0x80, 0x01, 0x42})).bytes), writeAnswer);
}

QTEST_GUILESS_MAIN(TestSimSerialModel)
#include "tst_simserialmodel.moc"

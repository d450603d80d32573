// SPDX-License-Identifier: Apache-2.0
// KMOD calibration against the simulated chip: the code it leaves in
// 0x5A/0x5B for a measured count, the waits, and the log of each way out.
#include "RfTestBench.h"
#include "rftest/KmodCalibration.h"

#include <QSignalSpy>
#include <QtTest>

using Rate = KmodCalibration::Rate;
// Registers Rate with the meta-type system so that QTest::addColumn<Rate> and QFETCH can carry it
// in the data tables below.
Q_DECLARE_METATYPE(Rate)

class TestKmodCalibration : public QObject
{
    Q_OBJECT

private slots:
    void codeFromCount_data();
    void codeFromCount();
    void calibratesChip_data();
    void calibratesChip();
    void pausesOfEachRate_data();
    void pausesOfEachRate();
    void failureLogs_data();
    void failureLogs();
    void closingPhaseOf250KOnlyAfterSuccess();
    void rateNames();
};

namespace {
// Holds everything one calibration run reports: the value run() returned, each line emitted
// through the message signal in order, and each pause length requested, in call order.
struct Run
{
    bool ok = false;
    QStringList lines;
    QList<int> pauses;
};

// Runs one calibration over the bench's link and collects its outcome. The lambdas capture run by
// reference, which holds because calibration and run both live until this function returns.
Run calibrate(RfTestBench &rig, Rate rate)
{
    KmodCalibration calibration(rig.link.get());
    Run run;
    // The pause hook only appends the requested milliseconds, so the sequence of waits can be
    // compared exactly in pausesOfEachRate.
    calibration.setPause([&run](int ms) { run.pauses << ms; });
    QObject::connect(&calibration, &KmodCalibration::message, [&run](const QString &line) { run.lines << line; });
    run.ok = calibration.run(rate);
    return run;
}
} // namespace

void TestKmodCalibration::codeFromCount_data()
{
    QTest::addColumn<double>("divisor");
    QTest::addColumn<uint>("count");
    QTest::addColumn<uint>("code");
    // The code is divisor / count. For example, 153600 / 512 = 300 = 0x12C, and 76800 / 512 = 150
    // = 0x096.
    QTest::newRow("2M 512") << 153600.0 << 512u << 0x12Cu;
    QTest::newRow("1M 512") << 76800.0 << 512u << 0x096u;
    QTest::newRow("250K 4096") << 40960.0 << 4096u << 10u;
    // 153600 / 700 = 219.43, and the fraction is dropped, giving 219 (0x0DB).
    QTest::newRow("2M 700 truncates") << 153600.0 << 700u << 219u;
    // 153600 / 300 = 512, and the code keeps only nine bits, so 512 becomes 0.
    QTest::newRow("2M 300 wraps at 512") << 153600.0 << 300u << 0u;
    // A count of 0 gives code 0 and does not fail.
    QTest::newRow("count 0") << 153600.0 << 0u << 0u;
}

void TestKmodCalibration::codeFromCount()
{
    QFETCH(double, divisor);
    QFETCH(uint, count);
    QFETCH(uint, code);
    QCOMPARE(KmodCalibration::codeFrom(divisor, count), uint32_t(code));
}

void TestKmodCalibration::calibratesChip_data()
{
    QTest::addColumn<Rate>("rate");
    QTest::addColumn<int>("high"); // what the chip measures into 0x3E / 0x3F
    QTest::addColumn<int>("low");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("bit0Of5A");
    QTest::addColumn<int>("reg5B");

    // Bits the mask drops are set in 0x3E to show they are ignored.
    QTest::newRow("2M count 512")
        << Rate::Rate2M << 0xFE << 0x00
        << QStringList{"512", "KMOD calibration 2M OK.",
                       "KMOD 2M result: count 512, code 0x12c written (0x5a bit 0 = 1, 0x5b = 0x2c), pass."}
        << 1 << 0x2C;
    QTest::newRow("1M count 512")
        << Rate::Rate1M << 0x02 << 0x00
        << QStringList{"512", "KMOD calibration 1M OK.",
                       "KMOD 1M result: count 512, code 0x096 written (0x5a bit 0 = 0, 0x5b = 0x96), pass."}
        << 0 << 0x96;
    // 250K logs no separate count line, only the OK line and the result line.
    QTest::newRow("250K count 4096")
        << Rate::Rate250K << 0xF0 << 0x00
        << QStringList{"KMOD calibration 250K OK.",
                       "KMOD 250K result: count 4096, code 0x00a written (0x5a bit 0 = 0, 0x5b = 0x0a), pass."}
        << 0 << 0x0A;
    // 0x02 in 0x3E and 0xBC in 0x3F read as count 0x2BC = 700, which then gives code 219 = 0x0DB.
    QTest::newRow("2M count 700")
        << Rate::Rate2M << 0x02 << 0xBC
        << QStringList{"700", "KMOD calibration 2M OK.",
                       "KMOD 2M result: count 700, code 0x0db written (0x5a bit 0 = 0, 0x5b = 0xdb), pass."}
        << 0 << 0xDB;
    QTest::newRow("2M count 300")
        << Rate::Rate2M << 0x01 << 0x2C
        << QStringList{"300", "KMOD calibration 2M OK.",
                       "KMOD 2M result: count 300, code 0x000 written (0x5a bit 0 = 0, 0x5b = 0x00), pass."}
        << 0 << 0x00;
    QTest::newRow("2M count 0")
        << Rate::Rate2M << 0x00 << 0x00
        << QStringList{"0", "KMOD calibration 2M OK.",
                       "KMOD 2M result: count 0, code 0x000 written (0x5a bit 0 = 0, 0x5b = 0x00), pass."}
        << 0 << 0x00;
}

void TestKmodCalibration::calibratesChip()
{
    QFETCH(Rate, rate);
    QFETCH(int, high);
    QFETCH(int, low);
    QFETCH(QStringList, lines);
    QFETCH(int, bit0Of5A);
    QFETCH(int, reg5B);

    RfTestBench rig;
    rig.chip().setKmodMeasurement(uint8_t(high), uint8_t(low));
    rig.chip().setReg8(2, 0x59, 0x01); // bit 0 already set: the run must drop it first
    rig.chip().setReg8(2, 0x5A, 0xA4); // bits 7..1 survive
    rig.chip().setReg8(2, 0x3E, 0x00);
    // Starting from all ones shows that the run clears only bit 30: 0xFFFFFFFF becomes 0xBFFFFFFF.
    rig.chip().setReg32(0x05, 0xFFFFFFFF);

    const Run run = calibrate(rig, rate);
    QVERIFY(run.ok);
    QCOMPARE(run.lines, lines);
    QCOMPARE(int(rig.chip().reg8(2, 0x5A)), 0xA4 | bit0Of5A);
    QCOMPARE(int(rig.chip().reg8(2, 0x5B)), reg5B);
    // These registers are checked for 2M and 1M only, and 0x06 is the one value that differs
    // between the two rates.
    if (rate != Rate::Rate250K) {
        QCOMPARE(rig.chip().reg32(0x05), 0xBFFFFFFFu);
        QCOMPARE(rig.chip().reg32(0x02), 0xAF42A000u);
        QCOMPARE(int(rig.chip().reg8(2, 0x06)), rate == Rate::Rate2M ? 0x0F : 0x07);
        QCOMPARE(int(rig.chip().reg8(2, 0x22)), 0x90);
    }
}

void TestKmodCalibration::pausesOfEachRate_data()
{
    QTest::addColumn<Rate>("rate");
    QTest::addColumn<QList<int>>("pauses");

    // 2M and 1M ask for the same 24 waits. Where 2M waits 10 or 20 ms, 1M waits 50. 250K asks for
    // only three.
    QTest::newRow("2M") << Rate::Rate2M
                        << QList<int>{1, 1, 1, 1, 10, 1, 1, 10, 1, 1, 1, 1, 10, 1, 1, 1, 10, 1, 1, 20, 10, 10, 1, 1};
    QTest::newRow("1M") << Rate::Rate1M
                        << QList<int>{1, 1, 1, 1, 50, 1, 1, 50, 1, 1, 1, 1, 50, 1, 1, 1, 50, 1, 1, 50, 50, 50, 1, 1};
    QTest::newRow("250K") << Rate::Rate250K << QList<int>{10, 10, 100};
}

void TestKmodCalibration::pausesOfEachRate()
{
    QFETCH(Rate, rate);
    QFETCH(QList<int>, pauses);
    RfTestBench rig;
    const Run run = calibrate(rig, rate);
    QVERIFY(run.ok);
    QCOMPARE(run.pauses, pauses);
}

void TestKmodCalibration::failureLogs_data()
{
    QTest::addColumn<Rate>("rate");
    QTest::addColumn<QString>("fault"); // write or read
    // 2 selects an 8-bit register and 3 a 32-bit one, as the row names show.
    QTest::addColumn<int>("regType");
    QTest::addColumn<int>("addr");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("reg5B"); // the code register, 0x77 before the run

    // The refused write of 0x22 comes before anything touches 0x5B, so 0x5B keeps its 0x77.
    QTest::newRow("2M write of 0x22")
        << Rate::Rate2M << "write" << 2 << 0x22
        << QStringList{"set dig reg 0x22 for 0x90 fail.", "KMOD calibration 2M fail.",
                       "KMOD 2M result: count not measured, no code written, fail: set dig reg 0x22 for 0x90 fail."}
        << 0x77;
    // Here 0x5B ends at 0 rather than 0x77, so the run writes 0x5B to zero before this failing
    // read of 0x05.
    QTest::newRow("1M 32-bit read of 0x05")
        << Rate::Rate1M << "read" << 3 << 0x05
        << QStringList{"read dig reg 0x05 fail.", "KMOD calibration 1M fail.",
                       "KMOD 1M result: count not measured, no code written, fail: read dig reg 0x05 fail."}
        << 0;
    QTest::newRow("2M 32-bit write of 0x02")
        << Rate::Rate2M << "write" << 3 << 0x02
        << QStringList{"set ana reg 0x02 for 0x2f42a000 fail.", "KMOD calibration 2M fail.",
                       "KMOD 2M result: count not measured, no code written, fail: set ana reg 0x02 for 0x2f42a000 "
                       "fail."}
        << 0;
    QTest::newRow("2M read of 0x3f, before the count")
        << Rate::Rate2M << "read" << 2 << 0x3F
        << QStringList{"read dig reg 0x3f fail.", "KMOD calibration 2M fail.",
                       "KMOD 2M result: count not measured, no code written, fail: read dig reg 0x3f fail."}
        << 0;
    // 250K composes no step message; its result line names the step.
    QTest::newRow("250K write of 0x5b (step 12)")
        << Rate::Rate250K << "write" << 2 << 0x5B
        << QStringList{"KMOD calibration 250K fail.",
                       "KMOD 250K result: count not measured, no code written, fail: set dig reg 0x5b for 0x00 fail."}
        << 0x77;
    // The code is in, the closing phase fails: the line says both.
    QTest::newRow("250K closing write of 0x5e")
        << Rate::Rate250K << "write" << 2 << 0x5E
        << QStringList{"KMOD calibration 250K fail.",
                       "KMOD 250K result: count 512, code 0x050 written (0x5a bit 0 = 0, "
                       "0x5b = 0x50), fail: set dig reg 0x5e for 0x05 fail."}
        << 0x50;
}

void TestKmodCalibration::failureLogs()
{
    QFETCH(Rate, rate);
    QFETCH(QString, fault);
    QFETCH(int, regType);
    QFETCH(int, addr);
    QFETCH(QStringList, lines);
    QFETCH(int, reg5B);

    RfTestBench rig;
    if (fault == "write")
        rig.adapter().refuseRegisterWrite(regType, uint8_t(addr));
    else
        rig.adapter().leaveRegisterReadUnanswered(regType, uint8_t(addr));
    // 0x77 is preset as a marker, showing whether the run wrote 0x5B before the fault.
    rig.chip().setReg8(2, 0x5B, 0x77);

    const Run run = calibrate(rig, rate);
    QVERIFY(!run.ok);
    QCOMPARE(run.lines, lines);
    QCOMPARE(int(rig.chip().reg8(2, 0x5B)), reg5B);
}

// The closing phase clears bit 7 of 0x22 and bit 5 of 0x63 again; a failure
// before it leaves them set.
void TestKmodCalibration::closingPhaseOf250KOnlyAfterSuccess()
{
    {
        RfTestBench rig;
        QVERIFY(calibrate(rig, Rate::Rate250K).ok);
        QCOMPARE(int(rig.chip().reg8(2, 0x22)) & 0x80, 0);
        QCOMPARE(int(rig.chip().reg8(2, 0x63)) & 0x20, 0);
        QCOMPARE(int(rig.chip().reg8(2, 0x59)) & 0x01, 0);
        QCOMPARE(rig.chip().reg32(0x02), 0x409A0000u);
        QCOMPARE(rig.chip().reg32(0x01), 0x883DFC80u);
        QCOMPARE(int(rig.chip().reg8(2, 0x5E)), 0x05);
        QCOMPARE(int(rig.chip().reg8(2, 0x5F)), 0x1E);
    }
    {
        RfTestBench rig;
        // An unanswered read of 0x3E fails the run before the closing phase. Bit 7 of 0x22 and bit
        // 5 of 0x63 stay set, and 0x5E stays 0.
        rig.adapter().leaveRegisterReadUnanswered(2, 0x3E);
        QVERIFY(!calibrate(rig, Rate::Rate250K).ok);
        QCOMPARE(int(rig.chip().reg8(2, 0x22)) & 0x80, 0x80);
        QCOMPARE(int(rig.chip().reg8(2, 0x63)) & 0x20, 0x20);
        QCOMPARE(rig.chip().reg32(0x02), 0x401A0003u);
        QCOMPARE(int(rig.chip().reg8(2, 0x5E)), 0x00);
    }
}

void TestKmodCalibration::rateNames()
{
    Rate rate = Rate::Rate2M;
    // Lower-case "250k" is accepted, and 500K is not a known rate.
    QVERIFY(KmodCalibration::rateFromName("250k", &rate));
    QCOMPARE(rate, Rate::Rate250K);
    QVERIFY(KmodCalibration::rateFromName("1M", &rate));
    QCOMPARE(rate, Rate::Rate1M);
    QVERIFY(!KmodCalibration::rateFromName("500K", &rate));
    QCOMPARE(KmodCalibration::rateName(Rate::Rate2M), QString("2M"));
}

QTEST_GUILESS_MAIN(TestKmodCalibration)
#include "tst_kmodcalibration.moc"

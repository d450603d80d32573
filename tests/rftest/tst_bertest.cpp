// SPDX-License-Identifier: Apache-2.0
// BER reading against the simulated chip: the counters it latches, the
// result line and each way out.
#include "RfTestBench.h"
#include "rftest/BerTest.h"

#include <QtTest>

// Each slot that talks to the chip builds its own RfTestBench, so counters and register values
// never carry over from one case to the next.
class TestBerTest : public QObject
{
    Q_OBJECT

private slots:
    void resultLines_data();
    void resultLines();
    void readsChipCounters();
    void failures_data();
    void failures();
    void waits();
};

namespace {
// Everything one BerTest run reports: its return value, every message line in order, and every
// wait it asked for, in milliseconds.
struct Run
{
    bool ok = false;
    QStringList lines;
    QList<int> pauses;
};

// The BerTest and both lambdas live only inside this call, so capturing run by reference is sound;
// the message connection is direct because everything runs on the test's thread.
Run measure(RfTestBench &rig)
{
    BerTest ber(rig.link.get());
    Run run;
    ber.setPause([&run](int ms) { run.pauses << ms; });
    QObject::connect(&ber, &BerTest::message, [&run](const QString &line) { run.lines << line; });
    run.ok = ber.run();
    return run;
}
} // namespace

void TestBerTest::resultLines_data()
{
    QTest::addColumn<uint>("total");
    QTest::addColumn<uint>("errors");
    QTest::addColumn<QString>("line");
    // BER is errors divided by total, as a percentage with three decimals: 5 / 1000 = 0.005,
    // printed as 0.500%.
    QTest::newRow("1000/5") << 1000u << 5u << "Read BER--Total count=1000,Error count=5,BER=0.500%.";
    QTest::newRow("no errors") << 1000u << 0u << "Read BER--Total count=1000,Error count=0,BER=0.000%.";
    QTest::newRow("all errors") << 77u << 77u << "Read BER--Total count=77,Error count=77,BER=100.000%.";
    // 4000000000 does not fit in a signed 32-bit int, so this row checks that the total is printed
    // unsigned; 3 / 4000000000 rounds to 0.000%.
    QTest::newRow("unsigned 32-bit") << 4000000000u << 3u
                                     << "Read BER--Total count=4000000000,Error count=3,BER=0.000%.";
}

void TestBerTest::resultLines()
{
    QFETCH(uint, total);
    QFETCH(uint, errors);
    QFETCH(QString, line);
    QCOMPARE(BerTest::resultLine(total, errors), line);
}

// Counter bytes 0x4B..0x48 = 00 00 03 E8 and 0x4F..0x4C = 00 00 00 05.
void TestBerTest::readsChipCounters()
{
    RfTestBench rig;
    rig.chip().setBerCounts(1000, 5);
    const Run run = measure(rig);
    QVERIFY(run.ok);
    QCOMPARE(run.lines, (QStringList{"Read BER--Total count=1000,Error count=5,BER=0.500%.", "Read BER end.",
                                     "BER result: total count 1000, error count 5, BER 0.500%, pass: both counters "
                                     "read and counting stopped."}));
    // Once the run succeeds, register 0x22 is back at 0x00, and 0x07 and 0x0B hold the values the
    // test sequence left in them.
    QCOMPARE(int(rig.chip().reg8(2, 0x48)), 0xE8);
    QCOMPARE(int(rig.chip().reg8(2, 0x49)), 0x03);
    QCOMPARE(int(rig.chip().reg8(2, 0x22)), 0x00);
    QCOMPARE(int(rig.chip().reg8(2, 0x07)), 0x0E);
    QCOMPARE(int(rig.chip().reg8(2, 0x0B)), 0x02);
}

void TestBerTest::failures_data()
{
    QTest::addColumn<QString>("fault"); // read, write or none (total 0)
    QTest::addColumn<int>("addr");
    QTest::addColumn<QStringList>("lines");
    // reg22 is the value register 0x22 must hold after the failure, which shows how far the
    // sequence got: 0x00 when the first write fails, 0x80 when the write of 0x07 fails, and 0xE0
    // when the counters are read or total 0.
    QTest::addColumn<int>("reg22");

    QTest::newRow("total 0") << "none" << 0
                             << QStringList{"BER--Total count:0,fail.", "Read BER fail.",
                                            "BER result: total count 0, error count 9, fail: the chip counted "
                                            "nothing (total count 0)."}
                             << 0xE0;
    QTest::newRow("read of 0x4d") << "read" << 0x4D
                                  << QStringList{"Read BER fail.", "BER result: total count 1000, error count not "
                                                                   "read, fail: read dig reg 0x4d fail."}
                                  << 0xE0;
    QTest::newRow("first write") << "write" << 0x22
                                 << QStringList{"Read BER fail.", "BER result: total count not read, error count "
                                                                  "not read, fail: set dig reg 0x22 for 0x80 fail."}
                                 << 0x00;
    QTest::newRow("write of 0x07") << "write" << 0x07
                                   << QStringList{"Read BER fail.", "BER result: total count not read, error count "
                                                                    "not read, fail: set dig reg 0x07 for 0x0e fail."}
                                   << 0x80;
}

void TestBerTest::failures()
{
    QFETCH(QString, fault);
    QFETCH(int, addr);
    QFETCH(QStringList, lines);
    QFETCH(int, reg22);

    RfTestBench rig;
    // The "none" fault is a total of 0; every other row counts 1000. The error count of 9 is set
    // in every row, but it is reported only when it was read.
    rig.chip().setBerCounts(fault == "none" ? 0 : 1000, 9);
    // Both faults are on page 2: a read fault leaves the read of the given register unanswered,
    // and a write fault refuses the write to it.
    if (fault == "read")
        rig.adapter().leaveRegisterReadUnanswered(2, uint8_t(addr));
    else if (fault == "write")
        rig.adapter().refuseRegisterWrite(2, uint8_t(addr));

    const Run run = measure(rig);
    QVERIFY(!run.ok);
    QCOMPARE(run.lines, lines);
    QCOMPARE(int(rig.chip().reg8(2, 0x22)), reg22);
}

void TestBerTest::waits()
{
    RfTestBench rig;
    rig.chip().setBerCounts(1, 0);
    // A successful run asks for exactly four waits, in this order.
    QCOMPARE(measure(rig).pauses, (QList<int>{1, 100, 1000, 100}));
}

// The GUILESS main creates only a core application; these tests need no GUI.
QTEST_GUILESS_MAIN(TestBerTest)
#include "tst_bertest.moc"

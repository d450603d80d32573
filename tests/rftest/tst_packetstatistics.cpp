// SPDX-License-Identifier: Apache-2.0
// Statistics of a continuous test: the counts against number sequences with
// known gaps, repeats, late numbers and wraps past 0xFF, the timing figures,
// the summary line and the CSV text.
#include "rftest/PacketStatistics.h"
#include "rftest/PacketTimeSeries.h"

#include <QtTest>

#include <vector>

class TestPacketStatistics : public QObject
{
    Q_OBJECT

private slots:
    void counts_data();
    void counts();
    void timingFigures();
    void tailIsMissingOnlyWithCount();
    void summaryLine();
    void csvText();
};

namespace {
struct Counts
{
    uint64_t received, inOrder, duplicated, outOfOrder, missing;
};

std::vector<uint8_t> countingFrom(int first, int count)
{
    std::vector<uint8_t> numbers;
    for (int i = 0; i < count; ++i)
        numbers.push_back(uint8_t(first + i));
    return numbers;
}

// Yields 1..count but skips every multiple of `every`. For example, withGapEvery(10, 1001) keeps
// 901 of the 1001 numbers and drops 100.
std::vector<uint8_t> withGapEvery(int every, int count)
{
    std::vector<uint8_t> numbers;
    for (int position = 1; position <= count; ++position) {
        if (position % every != 0)
            numbers.push_back(uint8_t(position));
    }
    return numbers;
}
} // namespace

// Needed so that the number sequences can be used as a QTest column and fetched with QFETCH.
Q_DECLARE_METATYPE(std::vector<uint8_t>)

void TestPacketStatistics::counts_data()
{
    QTest::addColumn<std::vector<uint8_t>>("numbers");
    QTest::addColumn<qulonglong>("expected");
    QTest::addColumn<qulonglong>("received");
    QTest::addColumn<qulonglong>("inOrder");
    QTest::addColumn<qulonglong>("duplicated");
    QTest::addColumn<qulonglong>("outOfOrder");
    QTest::addColumn<qulonglong>("missing");
    QTest::addColumn<double>("perPercent");

    using V = std::vector<uint8_t>;
    QTest::newRow("in order") << countingFrom(1, 50) << 50ull << 50ull << 50ull << 0ull << 0ull << 0ull << 0.0;
    QTest::newRow("nothing") << V{} << 50ull << 0ull << 0ull << 0ull << 0ull << 0ull << 0.0;
    // An expected count of 0 means none was set, and PER then uses received + missing as its base:
    // 1 / (5 + 1). With a count of 10 the base is 10. With a count of 4, which the 6 already
    // exceeds, the base falls back to 6.
    QTest::newRow("one gap") << V{1, 2, 3, 5, 6} << 0ull << 5ull << 5ull << 0ull << 0ull << 1ull << 100.0 / 6;
    QTest::newRow("gap, count set") << V{1, 2, 3, 5, 6} << 10ull << 5ull << 5ull << 0ull << 0ull << 1ull << 10.0;
    QTest::newRow("gap, past the count") << V{1, 2, 3, 5, 6} << 4ull << 5ull << 5ull << 0ull << 0ull << 1ull
                                         << 100.0 / 6;
    // Numbers 1..3 were never seen and count as missing, giving PER 3 / 5 = 60%.
    QTest::newRow("first numbers lost") << V{4, 5} << 0ull << 2ull << 2ull << 0ull << 0ull << 3ull << 60.0;
    QTest::newRow("duplicates") << V{1, 1, 2, 2, 2, 3} << 0ull << 6ull << 3ull << 3ull << 0ull << 0ull << 0.0;
    // 1, 2 and 4 are in order. The second 1 is duplicated and the late 3 is out of order, and 3 is
    // not counted as missing.
    QTest::newRow("page's example 1 1 2 4 3")
        << V{1, 1, 2, 4, 3} << 0ull << 5ull << 3ull << 1ull << 1ull << 0ull << 0.0;
    QTest::newRow("late number then its repeat")
        << V{1, 3, 2, 2} << 0ull << 4ull << 2ull << 1ull << 1ull << 0ull << 0.0;
    // A late 1 fills the gap left when 2 arrived first, so nothing is missing.
    QTest::newRow("swapped pairs") << V{2, 1, 4, 3} << 0ull << 4ull << 2ull << 0ull << 2ull << 0ull << 0.0;
    QTest::newRow("wrap after 0xff") << countingFrom(1, 600) << 0ull << 600ull << 600ull << 0ull << 0ull << 0ull << 0.0;
    QTest::newRow("every 10th lost over wraps")
        << withGapEvery(10, 1001) << 0ull << 901ull << 901ull << 0ull << 0ull << 100ull << 100.0 / 1001 * 100;
    // 1..252 and then 1..2 after the wrap make 254 missing, against a total of 6 + 254 = 260.
    QTest::newRow("gap across the wrap") << V{253, 254, 255, 0, 3, 4} << 0ull << 6ull << 6ull << 0ull << 0ull << 254ull
                                         << 254.0 / 260 * 100;
    // 254, 255 and 1 are in order. The 0 that arrives after 1 is out of order, not missing, so
    // only 1..253 are lost.
    QTest::newRow("late across the wrap")
        << V{254, 255, 1, 0} << 0ull << 4ull << 3ull << 0ull << 1ull << 253ull << 253.0 / 257 * 100;
    QTest::newRow("first number 250, through the wrap")
        << countingFrom(250, 10) << 0ull << 10ull << 10ull << 0ull << 0ull << 249ull << 249.0 / 259 * 100;
}

void TestPacketStatistics::counts()
{
    QFETCH(std::vector<uint8_t>, numbers);
    QFETCH(qulonglong, expected);
    // Each number is recorded one tick after the previous one, starting from start(0). The
    // snapshot is taken at the last tick.
    PacketStatistics statistics(expected);
    statistics.start(0);
    int64_t at = 0;
    for (uint8_t number : numbers)
        statistics.record(number, ++at);
    const PacketFigures f = statistics.snapshot(at);
    QCOMPARE(f.expected, uint64_t(expected));
    QTEST(qulonglong(f.received), "received");
    QTEST(qulonglong(f.inOrder), "inOrder");
    QTEST(qulonglong(f.duplicated), "duplicated");
    QTEST(qulonglong(f.outOfOrder), "outOfOrder");
    QTEST(qulonglong(f.missing), "missing");
    // Every received number falls into exactly one of the three classes.
    QCOMPARE(f.received, f.inOrder + f.duplicated + f.outOfOrder);
    QFETCH(double, perPercent);
    QVERIFY2(qAbs(f.perPercent() - perPercent) < 1e-9, qPrintable(QString::number(f.perPercent())));
}

void TestPacketStatistics::timingFigures()
{
    PacketStatistics statistics;
    statistics.start(1000);
    PacketFigures f = statistics.snapshot(1000);
    // Before any packet arrives, secondsSinceLast is -1 and the rate is 0.
    QCOMPARE(f.secondsSinceLast, -1.0);
    QCOMPARE(f.packetsPerSecond, 0.0);
    for (int n = 1; n <= 20; ++n)
        statistics.record(uint8_t(n), 1000 + n * 10); // 100 packets/s, the last at 1200
    f = statistics.snapshot(1500);
    QCOMPARE(f.elapsedSeconds, 0.5);
    QCOMPARE(f.packetsPerSecond, 40.0); // 20 packets in 0.5 s
    QCOMPARE(f.secondsSinceLast, 0.3);
    f = statistics.snapshot(2000);
    // The rate covers only the time since the previous snapshot, and no packets arrived after
    // 1200.
    QCOMPARE(f.packetsPerSecond, 0.0); // none since the snapshot before
    QCOMPARE(f.secondsSinceLast, 0.8);
    const PacketFigures end = statistics.finish(2000);
    QVERIFY(end.finished);
    // finish() takes the rate over the whole run, 20 packets in 1 s.
    QCOMPARE(end.packetsPerSecond, 20.0); // over the whole second
}

void TestPacketStatistics::tailIsMissingOnlyWithCount()
{
    PacketStatistics counted(50);
    PacketStatistics open;
    for (PacketStatistics *statistics : {&counted, &open}) {
        statistics->start(0);
        for (int n = 1; n <= 40; ++n) {
            if (n != 7)
                statistics->record(uint8_t(n), n);
        }
    }
    QCOMPARE(counted.snapshot(100).missing, 1ull);
    // Only finish() counts 41..50, the numbers after the last one received, as missing, and only
    // when a count was set. That gives 11 / 50 = 22%.
    QCOMPARE(counted.finish(100).missing, 11ull); // 7 and 41..50
    QCOMPARE(counted.finish(100).perPercent(), 22.0);
    QCOMPARE(open.finish(100).missing, 1ull);
}

void TestPacketStatistics::summaryLine()
{
    PacketFigures f;
    f.expected = 50;
    f.received = 48;
    f.inOrder = 46;
    f.duplicated = 1;
    f.outOfOrder = 1;
    f.missing = 2;
    f.elapsedSeconds = 2.5;
    f.packetsPerSecond = 19.6;
    f.secondsSinceLast = 0.34;
    // PER is 2 / 50 = 4.000%. The time since the last packet is printed to one decimal, so 0.34
    // becomes 0.3.
    QCOMPARE(f.summaryLine(), QString("Continuous test summary: Expected 50, Received 48, In order 46, Duplicated 1, "
                                      "Out of order 1, Missing 2, PER 4.000%, Elapsed 2.5 s, Packets/s 19.6, "
                                      "Since last 0.3 s."));
    f.expected = 0;
    f.missing = 3;
    f.secondsSinceLast = -1;
    QVERIFY(f.summaryLine().contains("Expected not set,"));
    QVERIFY(f.summaryLine().contains("PER 5.882%")); // 3 / 51
    // A secondsSinceLast of -1 prints as a dash.
    QVERIFY(f.summaryLine().endsWith("Since last -."));
}

void TestPacketStatistics::csvText()
{
    PacketStatistics statistics(10);
    PacketTimeSeries series;
    statistics.start(0);
    statistics.record(1, 50);
    statistics.record(3, 90);
    series.append(statistics.snapshot(100));
    statistics.record(4, 150);
    series.append(statistics.snapshot(200));
    QVERIFY(!series.hasSummary());
    // At 0.1 s, 2 packets in 0.1 s give 20.0/s and PER is 1 / 10. At 0.2 s, one new packet in 0.1
    // s gives 10.0/s.
    QCOMPARE(series.toCsv(), QByteArray("time_s,received,missing,packets_per_s,per_percent\r\n"
                                        "0.100,2,1,20.0,10.000\r\n"
                                        "0.200,3,1,10.0,10.000\r\n"));
    series.setSummary(statistics.finish(250));
    // Splitting on '\n' leaves each CSV line's '\r' in place. A lone "\r" line separates the rows
    // from the summary block.
    const QList<QByteArray> lines = series.toCsv().split('\n');
    QCOMPARE(lines.value(3), QByteArray("\r"));
    // At finish(250), 2 and 5..10 make 7 missing, 70% of 10. The rate is 3 / 0.25 = 12.0, and the
    // time since the packet at 150 is 0.1 s.
    QCOMPARE(lines.mid(4, 11),
             (QList<QByteArray>{"figure,value\r", "expected,10\r", "received,3\r", "in_order,3\r", "duplicated,0\r",
                                "out_of_order,0\r", "missing,7\r", "per_percent,70.000\r", "elapsed_s,0.250\r",
                                "packets_per_s,12.0\r", "since_last_s,0.100\r"}));
    series.clear();
    QVERIFY(series.isEmpty());
}

QTEST_GUILESS_MAIN(TestPacketStatistics)
#include "tst_packetstatistics.moc"

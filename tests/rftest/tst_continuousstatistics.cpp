// SPDX-License-Identifier: Apache-2.0
// The receive loop's packet statistics against the simulated adapter's
// package reports: the figures at the end of a run, and the updates while it
// runs (at most ten a second); the adapter's named package faults give
// exact figures.
#include "RfTestBench.h"
#include "rftest/ContinuousTestConfig.h"
#include "rftest/QWorkThread.h"

#include <QThread>
#include <QtTest>

#include <vector>

class TestContinuousStatistics : public QObject
{
    Q_OBJECT

private slots:
    void figuresAtTheEnd_data();
    void figuresAtTheEnd();
    void namedFaultsGiveExactFigures_data();
    void namedFaultsGiveExactFigures();
    void updatesWhileRunning();
};

Q_DECLARE_METATYPE(std::vector<uint8_t>)
Q_DECLARE_METATYPE(SimPackageStream)

namespace {
// The adapter's queue holds few reports, as the kernel's does: a stream slower
// than full speed lets a reader slowed by a sanitizer on a busy machine keep up,
// so every figure stays exact.
constexpr int StreamIntervalUs = 4000;

// A worker in its own thread; what it publishes is recorded on the test's
// thread, as the page gets it.
struct CountingWorker
{
    QThread thread;
    QWorkThread *worker;
    QObject receiver;
    QVector<PacketFigures> updates;
    QVector<PacketFigures> finals;
    QStringList messages;

    CountingWorker(QHID_Basic_Class *device, uint64_t expectedPackets) : worker(new QWorkThread(device))
    {
        worker->setExpectedPackets(expectedPackets);
        QObject::connect(worker, &QWorkThread::statisticsChanged, &receiver,
                         [this](const PacketFigures &f) { updates << f; });
        QObject::connect(worker, &QWorkThread::statisticsFinished, &receiver,
                         [this](const PacketFigures &f) { finals << f; });
        QObject::connect(worker, &QWorkThread::printMessage, &receiver, [this](const QString &m) { messages << m; });
        worker->moveToThread(&thread);
        QObject::connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
        thread.start();
        QMetaObject::invokeMethod(worker, "receivePackageNumber", Qt::QueuedConnection);
    }
    ~CountingWorker() { stop(); }

    bool stop()
    {
        if (!thread.isRunning())
            return true;
        worker->requestStop();
        thread.quit();
        const bool ended = thread.wait(10000);
        QCoreApplication::sendPostedEvents(&receiver);
        return ended;
    }
};

std::vector<uint8_t> positionsWithoutEvery(int every, int count)
{
    std::vector<uint8_t> numbers;
    for (int position = 1; position <= count; ++position) {
        if (position % every != 0)
            numbers.push_back(uint8_t(position));
    }
    return numbers;
}

// Runs a stream of `reports` reports through the adapter and the loop to the
// end.
void runStream(RfTestBench &rig, CountingWorker &counting, const SimPackageStream &stream, uint64_t reports)
{
    rig.adapter().packageGenerator().setStream(stream);
    QVERIFY(ContinuousTestConfig().sendStart(rig.link.get()));
    QTRY_VERIFY_WITH_TIMEOUT(rig.adapter().packageGenerator().reportsSent() >= reports, 20000);
    // The stop command clears the adapter's input queue, as on the page: stop
    // only once the worker has counted every report (a slow run lags behind).
    QTRY_VERIFY_WITH_TIMEOUT(!counting.updates.isEmpty() && counting.updates.last().received >= reports, 20000);
    QVERIFY(ContinuousTestConfig::sendStop(rig.link.get()));
    QTRY_VERIFY_WITH_TIMEOUT(rig.adapterDevice->queuedInputReports() == 0, 10000);
    QVERIFY(counting.stop());
}
} // namespace

void TestContinuousStatistics::figuresAtTheEnd_data()
{
    QTest::addColumn<std::vector<uint8_t>>("numbers");
    QTest::addColumn<qulonglong>("expected");
    QTest::addColumn<qulonglong>("received");
    QTest::addColumn<qulonglong>("inOrder");
    QTest::addColumn<qulonglong>("duplicated");
    QTest::addColumn<qulonglong>("outOfOrder");
    QTest::addColumn<qulonglong>("missing");

    QTest::newRow("every 7th lost, past 0xff twice")
        << positionsWithoutEvery(7, 600) << 0ull << 515ull << 515ull << 0ull << 0ull << 85ull;
    QTest::newRow("repeat and late number")
        << std::vector<uint8_t>{1, 2, 2, 4, 3, 5} << 0ull << 6ull << 4ull << 1ull << 1ull << 0ull;
    QTest::newRow("count 50, stream ends at 40")
        << positionsWithoutEvery(1000, 40) << 50ull << 40ull << 40ull << 0ull << 0ull << 10ull;
}

void TestContinuousStatistics::figuresAtTheEnd()
{
    QFETCH(std::vector<uint8_t>, numbers);
    QFETCH(qulonglong, expected);
    RfTestBench rig;
    CountingWorker counting(rig.link.get(), expected);
    runStream(rig, counting, {StreamIntervalUs, 1, 0, numbers}, numbers.size());

    QCOMPARE(counting.finals.size(), 1);
    const PacketFigures f = counting.finals.first();
    QVERIFY(f.finished);
    QCOMPARE(f.expected, uint64_t(expected));
    QTEST(qulonglong(f.received), "received");
    QTEST(qulonglong(f.inOrder), "inOrder");
    QTEST(qulonglong(f.duplicated), "duplicated");
    QTEST(qulonglong(f.outOfOrder), "outOfOrder");
    QTEST(qulonglong(f.missing), "missing");
    QVERIFY(f.secondsSinceLast >= 0);
    // The package-number log is the same as without statistics.
    QVERIFY(!counting.messages.isEmpty());
    QCOMPARE(counting.messages.first(), QString("0x1"));
}

// A counting stream that ends after `positions`.
SimPackageStream countingTo(int positions)
{
    SimPackageStream stream{StreamIntervalUs, 1, 0, {}};
    stream.stopAfter = positions;
    return stream;
}

void TestContinuousStatistics::namedFaultsGiveExactFigures_data()
{
    QTest::addColumn<SimPackageStream>("stream");
    QTest::addColumn<qulonglong>("expected");
    QTest::addColumn<qulonglong>("received");
    QTest::addColumn<qulonglong>("inOrder");
    QTest::addColumn<qulonglong>("duplicated");
    QTest::addColumn<qulonglong>("outOfOrder");
    QTest::addColumn<qulonglong>("missing");

    // Past 0xff, ending on a number that is sent so every gap is passed.
    SimPackageStream dropped = countingTo(305);
    dropped.gapEvery = 10;
    QTest::newRow("every 10th dropped") << dropped << 0ull << 275ull << 275ull << 0ull << 0ull << 30ull;

    SimPackageStream burst = countingTo(100);
    burst.burstFrom = 50;
    burst.burstLength = 20;
    QTest::newRow("burst of 20 from the 50th") << burst << 0ull << 80ull << 80ull << 0ull << 0ull << 20ull;

    SimPackageStream duplicated = countingTo(100);
    duplicated.duplicateEvery = 5;
    QTest::newRow("every 5th twice") << duplicated << 0ull << 120ull << 100ull << 20ull << 0ull << 0ull;

    // 10 after 11, ... 90 after 91; 100 has no neighbour before the stop.
    SimPackageStream swapped = countingTo(100);
    swapped.swapEvery = 10;
    QTest::newRow("every 10th after its neighbour") << swapped << 0ull << 100ull << 91ull << 0ull << 9ull << 0ull;

    QTest::newRow("stop after 40 of 50") << countingTo(40) << 50ull << 40ull << 40ull << 0ull << 0ull << 10ull;

    // Left out: 7, 14, 20..24, 28, 35, 42, 49; twice: 11, 33, 44 (22 is out).
    SimPackageStream all = countingTo(50);
    all.gapEvery = 7;
    all.burstFrom = 20;
    all.burstLength = 5;
    all.duplicateEvery = 11;
    QTest::newRow("all at once") << all << 0ull << 42ull << 39ull << 3ull << 0ull << 11ull;
}

void TestContinuousStatistics::namedFaultsGiveExactFigures()
{
    QFETCH(SimPackageStream, stream);
    QFETCH(qulonglong, expected);
    QFETCH(qulonglong, received);
    RfTestBench rig;
    CountingWorker counting(rig.link.get(), expected);
    runStream(rig, counting, stream, received);
    // The stream has ended: nothing beyond the figures' reports was sent.
    QCOMPARE(rig.adapter().packageGenerator().reportsSent(), uint64_t(received));

    QCOMPARE(counting.finals.size(), 1);
    const PacketFigures f = counting.finals.first();
    QCOMPARE(f.expected, uint64_t(expected));
    QCOMPARE(qulonglong(f.received), received);
    QTEST(qulonglong(f.inOrder), "inOrder");
    QTEST(qulonglong(f.duplicated), "duplicated");
    QTEST(qulonglong(f.outOfOrder), "outOfOrder");
    QTEST(qulonglong(f.missing), "missing");
}

void TestContinuousStatistics::updatesWhileRunning()
{
    RfTestBench rig;
    CountingWorker counting(rig.link.get(), 0);
    rig.adapter().packageGenerator().setStream({StreamIntervalUs, 1, 0, {}});
    QVERIFY(ContinuousTestConfig().sendStart(rig.link.get()));
    // Figures come in while the test runs, with the counts growing.
    QTRY_VERIFY_WITH_TIMEOUT(counting.updates.size() >= 3 && counting.updates.last().received > 0, 10000);
    QVERIFY(counting.finals.isEmpty());
    QVERIFY(ContinuousTestConfig::sendStop(rig.link.get()));
    QVERIFY(counting.stop());

    for (int i = 1; i < counting.updates.size(); ++i) {
        const PacketFigures &before = counting.updates[i - 1];
        const PacketFigures &now = counting.updates[i];
        QVERIFY2(now.elapsedSeconds - before.elapsedSeconds >= QWorkThread::StatisticsIntervalMs / 1000.0 - 1e-9,
                 "more than ten updates a second");
        QVERIFY(now.received >= before.received);
    }
    QCOMPARE(counting.finals.size(), 1);
    QVERIFY(counting.finals.first().received >= counting.updates.last().received);
    QCOMPARE(counting.finals.first().missing, 0ull);
}

QTEST_GUILESS_MAIN(TestContinuousStatistics)
#include "tst_continuousstatistics.moc"

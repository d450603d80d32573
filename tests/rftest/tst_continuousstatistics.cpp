// SPDX-License-Identifier: Apache-2.0
// The receive loop's packet statistics against the simulated adapter's
// package reports: the figures at the end of a run, and the updates while it
// runs (at most ten a second).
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
    void updatesWhileRunning();
};

Q_DECLARE_METATYPE(std::vector<uint8_t>)

namespace {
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

// Runs the listed numbers through the adapter and the loop to the end.
void runStream(RfTestBench &rig, CountingWorker &counting, const std::vector<uint8_t> &numbers)
{
    rig.adapter().packageGenerator().setStream({1000, 1, 0, numbers});
    QVERIFY(ContinuousTestConfig().sendStart(rig.link.get()));
    QTRY_VERIFY_WITH_TIMEOUT(rig.adapter().packageGenerator().reportsSent() >= numbers.size(), 20000);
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
    runStream(rig, counting, numbers);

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

void TestContinuousStatistics::updatesWhileRunning()
{
    RfTestBench rig;
    CountingWorker counting(rig.link.get(), 0);
    rig.adapter().packageGenerator().setStream({1000, 1, 0, {}});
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

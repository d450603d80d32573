// SPDX-License-Identifier: Apache-2.0
// The register watch against the simulated chip: a change shows at the next
// poll with the fields that changed, the device is free between polls, and
// the watch stops when a job takes the device, the link changes or a read
// fails. Waits are on signals and conditions only.
#include "link/QHID_SPI_Class.h"
#include "regs/RegBank.h"
#include "regs/RegWatch.h"
#include "sim/SimBench.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(RegWatch::StopReason)

namespace {
const QString dig8File = QStringLiteral(REG_FIXTURES "/rf_dig_8bit.ini");
constexpr int DigType = 2;
constexpr uint8_t ModeCtrlAddr = 0x20;
constexpr uint8_t TxPwrAddr = 0x22;
constexpr int WaitMs = 10000;
} // namespace

class TestRegWatch : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimBench> bench;
    SimHidDevice *bridge = nullptr;
    std::unique_ptr<QHID_Basic_Class> link;
    std::unique_ptr<RegBank> bank;

private slots:
    void initTestCase()
    {
        qRegisterMetaType<RegWatch::StopReason>();
        qRegisterMetaType<QVector<int>>();
    }

    void init()
    {
        bench = std::make_unique<SimBench>();
        bridge = bench->plugBridge();
        link = std::make_unique<QHID_SPI_Class>();
        link->setNotifyWindow(NativeWindowHandle(0x1234));
        QVERIFY(link->open());
        bank = std::make_unique<RegBank>(dig8File);
        bank->setDevice(link.get());
        bench->chip().setReg8(DigType, ModeCtrlAddr, 0x60);
        bench->chip().setReg8(DigType, TxPwrAddr, 0x10);
    }

    void cleanup()
    {
        bank.reset();
        link.reset();
        bench.reset();
    }

    void defaults()
    {
        RegWatch watch(RegWidth::Bits8, DigType);
        QCOMPARE(watch.interval(), 200);
        watch.setInterval(0);
        QCOMPARE(watch.interval(), 1);
        QVERIFY(!watch.isRunning());
    }

    // The chip changes right after a poll: the next poll reports it, with
    // the fields whose bits differ.
    void changeAppearsAtTheNextPoll()
    {
        RegWatch watch(*bank, {0, 2});
        watch.setInterval(50);
        QSignalSpy started(&watch, &RegWatch::started);
        QSignalSpy changed(&watch, &RegWatch::changed);
        int pollsAtChange = -1;
        connect(&watch, &RegWatch::polled, this, [&](int count) {
            if (count != 2)
                return;
            bench->chip().setReg8(DigType, ModeCtrlAddr, 0x61);
            bench->chip().setReg8(DigType, TxPwrAddr, 0x10);
            pollsAtChange = count;
        });
        int pollsAtReport = -1;
        connect(&watch, &RegWatch::changed, this, [&] { pollsAtReport = watch.polls(); });
        watch.start();
        QVERIFY(changed.wait(WaitMs));
        QCOMPARE(started.size(), 2);
        QCOMPARE(started.at(0).at(1).value<quint32>(), 0x60u);
        QCOMPARE(started.at(1).at(1).value<quint32>(), 0x10u);
        // Reported during the poll after the change: polls() still counts the polls before it.
        QCOMPARE(pollsAtReport, pollsAtChange);
        QCOMPARE(changed.size(), 1);
        const QList<QVariant> change = changed.first();
        QCOMPARE(change.at(0).toInt(), 0);
        QCOMPARE(change.at(1).value<quint32>(), 0x60u);
        QCOMPARE(change.at(2).value<quint32>(), 0x61u);
        QCOMPARE(change.at(3).value<QVector<int>>(), QVector<int>{1}); // EN, the second field
        QVERIFY(watch.isRunning());
        watch.stop();
    }

    // Sampled between polls, the busy flag is never set, and another user's
    // access goes through while the watch runs.
    void deviceIsFreeBetweenPolls()
    {
        RegWatch watch(*bank, {0, 1, 2});
        watch.setInterval(5);
        int busySamples = 0;
        int samples = 0;
        QTimer sampler;
        connect(&sampler, &QTimer::timeout, this, [&] {
            ++samples;
            busySamples += link->isBusy() ? 1 : 0;
        });
        bool otherUserRead = false;
        connect(&watch, &RegWatch::polled, this, [&](int count) {
            busySamples += link->isBusy() ? 1 : 0;
            if (count == 3)
                otherUserRead = bank->readRow(2);
        });
        sampler.start(1);
        watch.start();
        QTRY_VERIFY_WITH_TIMEOUT(watch.polls() >= 20 && samples >= 20, WaitMs);
        watch.stop();
        QCOMPARE(busySamples, 0);
        QVERIFY(otherUserRead);
        QVERIFY(!link->isBusy());
    }

    // A job holds the busy flag: the watch stops at its next poll and leaves
    // the flag to the job.
    void stopsWhenAJobTakesTheDevice()
    {
        RegWatch watch(*bank, {0});
        watch.setInterval(5);
        QSignalSpy stopped(&watch, &RegWatch::stopped);
        connect(&watch, &RegWatch::polled, this, [&](int count) {
            if (count == 1)
                link->setBusy(true);
        });
        watch.start();
        QVERIFY(stopped.wait(WaitMs));
        QCOMPARE(stopped.first().at(0).value<RegWatch::StopReason>(), RegWatch::StopReason::DeviceTaken);
        QCOMPARE(watch.polls(), 1);
        QVERIFY(link->isBusy());
        QVERIFY(!watch.isRunning());
        link->setBusy(false);
    }

    void stopsWhenTheLinkChanges()
    {
        RegWatch watch(*bank, {0});
        watch.setInterval(5);
        QSignalSpy stopped(&watch, &RegWatch::stopped);
        QHID_SPI_Class other;
        connect(&watch, &RegWatch::polled, this, [&](int count) {
            if (count == 2)
                bank->setDevice(&other);
        });
        watch.start();
        QVERIFY(stopped.wait(WaitMs));
        QCOMPARE(stopped.size(), 1);
        QCOMPARE(stopped.first().at(0).value<RegWatch::StopReason>(), RegWatch::StopReason::LinkChanged);
        QCOMPARE(watch.device(), static_cast<QHID_Basic_Class *>(&other));
        QCOMPARE(watch.polls(), 2);
    }

    void stopsWhenAReadFails()
    {
        RegWatch watch(*bank, {0});
        watch.setInterval(5);
        QSignalSpy stopped(&watch, &RegWatch::stopped);
        connect(&watch, &RegWatch::polled, this, [&](int count) {
            if (count == 1)
                link->close();
        });
        watch.start();
        QVERIFY(stopped.wait(WaitMs));
        QCOMPARE(stopped.first().at(0).value<RegWatch::StopReason>(), RegWatch::StopReason::ReadFailed);
        QCOMPARE(stopped.first().at(1).toString(), QString("Device not connected."));
        QVERIFY(!link->isBusy());
    }

    void stopIsReportedOnce()
    {
        RegWatch watch(*bank, {0});
        QSignalSpy stopped(&watch, &RegWatch::stopped);
        watch.start();
        watch.stop();
        watch.stop();
        QCOMPARE(stopped.size(), 1);
        QCOMPARE(stopped.first().at(0).value<RegWatch::StopReason>(), RegWatch::StopReason::Requested);
        QCOMPARE(watch.polls(), 0); // stopped before the first poll ran
    }

    // Reads slower than the interval: the polls follow each other no closer
    // than one poll takes.
    void theLinkSetsTheFloor()
    {
        SimHidFaults faults = bridge->faults();
        faults.latencyMs = 20;
        bridge->setFaults(faults);
        RegWatch watch(*bank, {0});
        watch.setInterval(1);
        watch.start();
        QTRY_VERIFY_WITH_TIMEOUT(watch.polls() >= 3, WaitMs);
        watch.stop();
        QVERIFY2(watch.floorMs() >= 20, qPrintable(QString::number(watch.floorMs())));
        QCOMPARE(watch.effectiveInterval(), watch.floorMs());
        QCOMPARE(watch.interval(), 1);
    }
};

QTEST_GUILESS_MAIN(TestRegWatch)
#include "tst_regwatch.moc"

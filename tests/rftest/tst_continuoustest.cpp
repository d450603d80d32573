// SPDX-License-Identifier: Apache-2.0
// Continuous transmission test without the page: the start and stop
// commands, and the receive loop in its own thread counting the package
// reports the simulated adapter sends.
#include "RfTestBench.h"
#include "link/QHID_SPI_Class.h"
#include "rftest/ContinuousTestConfig.h"
#include "rftest/QWorkThread.h"

#include <QThread>
#include <QtTest>

// Every slot that talks to the adapter builds a fresh RfTestBench, so reports and sent commands
// never carry over between cases.
class TestContinuousTest : public QObject
{
    Q_OBJECT

private slots:
    void startCommand_data();
    void startCommand();
    void lengthLimits_data();
    void lengthLimits();
    void stopCommandIsSafeTwice();
    void packageNumberParsing_data();
    void packageNumberParsing();
    void loopLogsNumbersInSequence_data();
    void loopLogsNumbersInSequence();
    void stopAfterAdapterUnplugged();
    void linkWithoutReportsLogsNothing();
};

// Registering the type lets a ContinuousTestConfig travel as a QTest data column.
Q_DECLARE_METATYPE(ContinuousTestConfig)
Q_DECLARE_METATYPE(SimPackageStream)

namespace {
// A worker in its own thread, started and stopped as the page does it. Its
// messages are recorded on the test's thread, as the page gets them: a
// QSignalSpy would append from the worker's thread while the test reads.
struct RunningWorker
{
    QThread thread;
    // The raw pointer is owned through deleteLater on the thread's finished signal, so the worker
    // must not be used once stop has returned.
    QWorkThread *worker;
    // The receiver lives on the test's thread, so each printMessage from the worker is queued and
    // only lands in messages when that thread processes events.
    QObject receiver;
    QStringList messages;

    explicit RunningWorker(QHID_Basic_Class *device) : worker(new QWorkThread(device))
    {
        QObject::connect(worker, &QWorkThread::printMessage, &receiver,
                         [this](const QString &msg) { messages << msg; });
        // The worker is moved before the thread starts, and the queued invokeMethod then runs
        // receivePackageNumber on the worker's thread instead of the test's.
        worker->moveToThread(&thread);
        QObject::connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
        thread.start();
        QMetaObject::invokeMethod(worker, "receivePackageNumber", Qt::QueuedConnection);
    }
    // Stopping in the destructor joins the thread even when a failed check leaves the test early,
    // before the members are destroyed.
    ~RunningWorker() { stop(); }

    bool stop()
    {
        // A thread that has already ended counts as stopped, so a second stop call, like the
        // destructor's, does nothing.
        if (!thread.isRunning())
            return true;
        // requestStop ends the receive loop and quit ends the event loop after it; wait gives up
        // after ten seconds, and stop then returns false.
        worker->requestStop();
        thread.quit();
        return thread.wait(10000);
    }

    // Every message sent so far, once the worker has stopped.
    QStringList lines()
    {
        // Delivers the queued messages still waiting for the receiver; called before the worker
        // stops, it may return only part of the log.
        QCoreApplication::sendPostedEvents(&receiver);
        return messages;
    }
};
} // namespace

void TestContinuousTest::startCommand_data()
{
    QTest::addColumn<ContinuousTestConfig>("config");
    // cmd is the command code the start report must carry: 0xC1 in the default rows, 0xC2 in the
    // receive row.
    QTest::addColumn<int>("cmd");
    QTest::addColumn<QByteArray>("bytes");

    ContinuousTestConfig defaults;
    QTest::newRow("defaults") << defaults << 0xC1 << hex("f1ffa060140505");

    ContinuousTestConfig receive;
    receive.noAck = true;
    receive.receive = true;
    receive.ackPayload = true;
    receive.dynamicLen = true;
    receive.writePipe = 0;
    QTest::newRow("no ACK, receive, ACK payload, dynamic length, pipe 0") << receive << 0xC2 << hex("f1ffb005140505");
    ContinuousTestConfig options;
    options.multiPipe = true;
    options.support256 = true;
    options.writePipe = 5;
    options.length = 256;
    QTest::newRow("multi pipe, 256, pipe 5, length 256") << options << 0xC1 << hex("f1ffa0aa000505");

    ContinuousTestConfig wide;
    wide.delay = 300;
    wide.times = 300;
    QTest::newRow("delay and times 300") << wide << 0xC1 << hex("f1ffa060142c2c");
}

void TestContinuousTest::startCommand()
{
    QFETCH(ContinuousTestConfig, config);
    QFETCH(int, cmd);
    QFETCH(QByteArray, bytes);

    RfTestBench rig;
    // With a 100000 microsecond interval the generator is running but sends few reports while the
    // command is checked.
    rig.adapter().packageGenerator().setStream({100000, 1, 0, {}});
    QVERIFY(config.sendStart(rig.link.get()));
    const QList<QByteArray> sent = rig.sentCommands(uint8_t(cmd));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(RfTestBench::commandData(sent[0]), bytes);
    // After the 4 header bytes and 7 data bytes, the remaining 21 bytes of the 32-byte report must
    // all be 0xFF.
    QCOMPARE(sent[0].mid(4 + 7), QByteArray(21, char(0xFF)));
    QVERIFY(rig.adapter().packageGenerator().isRunning());
}

void TestContinuousTest::lengthLimits_data()
{
    QTest::addColumn<bool>("support256");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("error");
    // Without support256 the limit is 32 and with it 256; a negative length reports no error.
    QTest::newRow("32 fits") << false << 32 << QString();
    QTest::newRow("33 too long") << false << 33 << "Max length is 32";
    QTest::newRow("256 fits with support") << true << 256 << QString();
    QTest::newRow("257 too long with support") << true << 257 << "Max length is 256";
    QTest::newRow("negative is signed") << false << -1 << QString();
}

void TestContinuousTest::lengthLimits()
{
    QFETCH(bool, support256);
    QFETCH(int, length);
    QFETCH(QString, error);
    ContinuousTestConfig config;
    config.support256 = support256;
    config.length = length;
    QCOMPARE(config.lengthError(), error);
}

void TestContinuousTest::stopCommandIsSafeTwice()
{
    RfTestBench rig;
    QVERIFY(ContinuousTestConfig().sendStart(rig.link.get()));
    QVERIFY(ContinuousTestConfig::sendStop(rig.link.get()));
    QVERIFY(!rig.adapter().packageGenerator().isRunning());
    // Stopping an idle generator still sends the command and succeeds, so both stops appear in the
    // sent list.
    QVERIFY(ContinuousTestConfig::sendStop(rig.link.get()));
    const QList<QByteArray> stops = rig.sentCommands(0xC3);
    QCOMPARE(stops.size(), 2);
    QCOMPARE(RfTestBench::commandData(stops[0]), hex("ff"));

    // Once the adapter refuses the stop command, sendStop returns false.
    rig.adapter().refuseCommand(0xC3);
    QVERIFY(!ContinuousTestConfig::sendStop(rig.link.get()));
}

void TestContinuousTest::packageNumberParsing_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<bool>("isPackage");
    QTest::addColumn<uint>("number");

    // Builds a 32-byte report with ID 6, the marker in byte 1 and two characters in bytes 10 and
    // 11, which packageNumber reads as hex digits.
    const auto report = [](int marker, const char *chars) {
        QByteArray r(32, 0);
        r[0] = 6;
        r[1] = char(marker);
        r[10] = chars[0];
        r[11] = chars[1];
        return r;
    };
    QTest::newRow("01") << report(0x60, "01") << true << 1u;
    QTest::newRow("0A") << report(0x60, "0A") << true << 10u;
    QTest::newRow("ff lower case") << report(0x60, "ff") << true << 255u;
    // Parsing stops at the first character that is not a hex digit: "3G" gives 3, and "zz" gives 0
    // but still counts as a package.
    QTest::newRow("digit then other") << report(0x60, "3G") << true << 3u;
    QTest::newRow("no digits") << report(0x60, "zz") << true << 0u;
    QTest::newRow("zero bytes") << report(0x60, "\0\0") << true << 0u;
    QTest::newRow("other marker") << report(0x61, "01") << false << 0u;
    QByteArray otherId = report(0x60, "01");
    otherId[0] = 5;
    QTest::newRow("other report ID") << otherId << false << 0u;
}

void TestContinuousTest::packageNumberParsing()
{
    QFETCH(QByteArray, report);
    QFETCH(bool, isPackage);
    QFETCH(uint, number);
    // parsed starts at 0, and the rows that are not packages expect 0, so those rows also check
    // that nothing else is written there.
    uint32_t parsed = 0;
    QCOMPARE(QWorkThread::packageNumber(reinterpret_cast<const uint8_t *>(report.constData()), &parsed), isPackage);
    QCOMPARE(parsed, uint32_t(number));
}

void TestContinuousTest::loopLogsNumbersInSequence_data()
{
    QTest::addColumn<SimPackageStream>("stream");
    QTest::addColumn<QStringList>("lines");

    // Only the next expected number is logged: the repeated 1 is skipped, 4 is not logged because
    // it comes before 3, and 3 is then logged.
    QTest::newRow("1 1 2 4 3") << SimPackageStream{1000, 1, 0, {1, 1, 2, 4, 3}} << QStringList{"0x1", "0x2", "0x3"};
    QTest::newRow("counting to 0A") << SimPackageStream{
        1000, 1, 0, {}} << QStringList{"0x1", "0x2", "0x3", "0x4", "0x5", "0x6", "0x7", "0x8", "0x9", "0xa"};
    QTest::newRow("every number twice") << SimPackageStream{500, 2, 0, {}} << QStringList{"0x1", "0x2", "0x3"};
    // With every third number left out, 3 never arrives, so the log stops after 0x2.
    QTest::newRow("gap after 2 stops the count") << SimPackageStream{500, 1, 3, {}} << QStringList{"0x1", "0x2"};
    QStringList upToFF;
    for (int n = 1; n <= 0xff; ++n)
        upToFF << QString("0x%1").arg(n, 0, 16);
    // The log ends at 0xff even though the stream keeps counting past it.
    QTest::newRow("nothing after ff") << SimPackageStream{2000, 1, 0, {}} << upToFF;
}

void TestContinuousTest::loopLogsNumbersInSequence()
{
    QFETCH(SimPackageStream, stream);
    QFETCH(QStringList, lines);

    RfTestBench rig;
    rig.adapter().packageGenerator().setStream(stream);
    RunningWorker running(rig.link.get());
    QVERIFY(ContinuousTestConfig().sendStart(rig.link.get()));

    // Enough reports for every expected line, and for a wrong extra one.
    const uint64_t enough = stream.numbers.empty() ? uint64_t(lines.size() + 3) * uint64_t(stream.repeats) + 3
                                                   : uint64_t(stream.numbers.size());
    QTRY_VERIFY_WITH_TIMEOUT(rig.adapter().packageGenerator().reportsSent() >= enough, 10000);
    QVERIFY(ContinuousTestConfig::sendStop(rig.link.get()));
    // Stopping the worker only after the adapter's queue is empty makes sure every report sent has
    // been read.
    QTRY_VERIFY_WITH_TIMEOUT(rig.adapterDevice->queuedInputReports() == 0, 10000);
    QVERIFY(running.stop());

    const QStringList logged = running.lines();
    QCOMPARE(logged.mid(0, lines.size()), lines);
    // The log must match exactly only where it cannot grow further: listed streams, gapped streams
    // and the 0xff row; a plain counting row may log extra numbers from the surplus reports.
    if (!stream.numbers.empty() || stream.gapEvery || lines.size() == 0xff)
        QCOMPARE(logged, lines);
}

void TestContinuousTest::stopAfterAdapterUnplugged()
{
    RfTestBench rig;
    rig.adapter().packageGenerator().setStream({1000, 1, 0, {}});
    RunningWorker running(rig.link.get());
    QVERIFY(ContinuousTestConfig().sendStart(rig.link.get()));
    QTRY_VERIFY_WITH_TIMEOUT(running.messages.size() >= 3, 10000);

    // After unplugging, the adapter is gone from the simulated layer while the worker is still
    // reading.
    rig.bench.layer().unplug(rig.adapterDevice);
    // The stop command can no longer reach it, but the loop ends on request.
    QVERIFY(!ContinuousTestConfig::sendStop(rig.link.get()));
    QVERIFY(running.stop());
    const QStringList logged = running.lines();
    // Whatever was logged before the unplug must still be in order, each line i being 0x(i + 1).
    for (int i = 0; i < logged.size(); ++i)
        QCOMPARE(logged[i], QString("0x%1").arg(i + 1, 0, 16));
}

// The SPI link runs on a bench with only the bridge plugged in, so the worker receives no package
// reports, and stopping at once leaves an empty log.
void TestContinuousTest::linkWithoutReportsLogsNothing()
{
    SimBench bench;
    bench.plugBridge();
    QHID_SPI_Class spi;
    RunningWorker running(&spi);
    QVERIFY(running.stop());
    QVERIFY(running.lines().isEmpty());
}

QTEST_GUILESS_MAIN(TestContinuousTest)
#include "tst_continuoustest.moc"

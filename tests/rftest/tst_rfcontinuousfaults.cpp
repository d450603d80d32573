// SPDX-License-Identifier: Apache-2.0
// Faults of the simulated USB adapter during the continuous test, in both
// directions, run through the RF test page as a user would: the start or
// stop command refused, timed out or ignored, the adapter pulled at a spread
// of package positions, a garbled package report. Each case checks what the
// log says and how often, the busy flag, the buttons and the worker thread,
// and that a new test on the same page runs and stops cleanly once the fault
// is cleared; no thread is left once page and bench are gone.
#include "support/ProcessThreads.h"
#include "support/RfPageFixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <functional>
#include <memory>
#include <thread>

namespace {
constexpr int WaitMs = 10000;
constexpr uint8_t CmdSend = 0xC1;
constexpr uint8_t CmdReceive = 0xC2;
constexpr uint8_t CmdStop = 0xC3;
// Longer than the HID table's 30 ms write time-out: the write is cancelled
// and never reaches the adapter.
constexpr int UnansweredLatencyMs = 60;

const QString startedLine = "Start continuous transmission test.";
const QString stoppedLine = "Stop continuous transmission test.";
const QString startFailLine = "Start test fail.";
const QString stopFailLine = "Stop test fail.";

enum class Fault {
    StartRefused,
    StartUnanswered,
    StartIgnored,
    StopRefused,
    StopUnanswered,
    StopIgnored,
    Unplug,
    Garble
};

// Slower than full speed: a reader slowed by a busy machine falls no more
// than the adapter's queue behind, so no number goes missing and the log,
// which stops at the first gap, keeps counting.
const SimPackageStream steady{4000, 1, 0, {}};
// Each number three times in quick succession.
const SimPackageStream bursts{300, 3, 0, {}};
// 1 to 8, then quiet: what a garbled report leaves logged is exact.
const SimPackageStream eight{1000, 1, 0, {1, 2, 3, 4, 5, 6, 7, 8}};

// Waits for `condition` without running the event loop, so messages the
// worker posts stay queued meanwhile.
bool waitWithoutEvents(const std::function<bool()> &condition)
{
    const QDeadlineTimer deadline(WaitMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        std::this_thread::yield();
    }
    return true;
}

QString numberLine(int n)
{
    return QString("0x%1").arg(n, 0, 16);
}
} // namespace

Q_DECLARE_METATYPE(SimPackageStream)

class TestRfContinuousFaults : public RfPageFixture
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void faults_data();
    void faults();

private:
    QStringList numbersLogged() const { return logLines().filter(QRegularExpression("^0x")); }
    bool isIdle() const;
    bool isRunning() const;
    // A test from Test to Stop that logs at least three packages.
    void runCleanTest();
    void checkStoppedCleanly();

    int idleThreads = 0;
};

bool TestRfContinuousFaults::isIdle() const
{
    for (const QPushButton *button : actionButtons()) {
        if (!button->isEnabled())
            return false;
    }
    return !child<QPushButton>("pushButton_continuous_stop")->isEnabled() && !rig->link->isBusy()
           && !testThread()->isRunning();
}

bool TestRfContinuousFaults::isRunning() const
{
    return !child<QPushButton>("pushButton_continuous_test")->isEnabled()
           && child<QPushButton>("pushButton_continuous_stop")->isEnabled() && rig->link->isBusy()
           && testThread()->isRunning();
}

// Stop has returned: the page is idle, and its stop line is the last line
// even once every message the worker posted has been delivered.
void TestRfContinuousFaults::checkStoppedCleanly()
{
    QCoreApplication::sendPostedEvents();
    const QStringList lines = logLines();
    QCOMPARE(lines.last(), stoppedLine);
    QCOMPARE(lines.count(stoppedLine), 1);
    QVERIFY(isIdle());
}

void TestRfContinuousFaults::runCleanTest()
{
    click("pushButton_clearlog");
    rig->adapter().packageGenerator().setStream(steady);
    click("pushButton_continuous_test");
    QVERIFY(isRunning());
    QTRY_VERIFY_WITH_TIMEOUT(numbersLogged().size() >= 3, WaitMs);
    click("pushButton_continuous_stop");
    checkStoppedCleanly();
    QCOMPARE(logLines().first(), startedLine);
    const QStringList numbers = numbersLogged();
    for (int i = 0; i < numbers.size(); ++i)
        QCOMPARE(numbers[i], numberLine(i + 1));
    QVERIFY(!rig->adapter().packageGenerator().isRunning());
}

// One clean test first, then the count every case must come back to. A
// thread that has been joined, or whose QThread::wait() has returned, is
// still listed until the kernel has reaped it, which on a loaded machine
// takes a while: the count is taken once it has settled, not straight
// after the warm-up's bench is gone.
void TestRfContinuousFaults::initTestCase()
{
    idleThreads = idleThreadsOfProcess();
    makePage();
    runCleanTest();
    removePage();
    QTRY_THREADS_BACK_TO(idleThreads, WaitMs);
}

void TestRfContinuousFaults::cleanup()
{
    removePage();
}

void TestRfContinuousFaults::faults_data()
{
    QTest::addColumn<bool>("receive");
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("position");
    QTest::addColumn<SimPackageStream>("stream");
    QTest::addColumn<bool>("closePage"); // the page goes while the fault holds the test

    for (bool receive : {false, true}) {
        const char *direction = receive ? "recv" : "send";
        const struct
        {
            const char *name;
            Fault fault;
        } commandFaults[] = {{"start refused", Fault::StartRefused},     {"start unanswered", Fault::StartUnanswered},
                             {"start ignored", Fault::StartIgnored},     {"stop refused", Fault::StopRefused},
                             {"stop unanswered", Fault::StopUnanswered}, {"stop ignored", Fault::StopIgnored}};
        for (const auto &entry : commandFaults)
            QTest::addRow("%s, %s", direction, entry.name) << receive << int(entry.fault) << 0 << steady << false;
        for (int k : {0, 1, 2, 5})
            QTest::addRow("%s, unplug after package %d", direction, k)
                << receive << int(Fault::Unplug) << k << steady << false;
        // Inside a burst of three reports of one number.
        for (int k : {1, 4, 8})
            QTest::addRow("%s, unplug after package %d of bursts", direction, k)
                << receive << int(Fault::Unplug) << k << bursts << false;
        for (int k : {1, 4, 8})
            QTest::addRow("%s, package %d garbled", direction, k)
                << receive << int(Fault::Garble) << k << eight << false;
        QTest::addRow("%s, stop refused, page closed", direction)
            << receive << int(Fault::StopRefused) << 0 << steady << true;
        QTest::addRow("%s, stop unanswered, page closed", direction)
            << receive << int(Fault::StopUnanswered) << 0 << steady << true;
        QTest::addRow("%s, unplug after package 2, page closed", direction)
            << receive << int(Fault::Unplug) << 2 << steady << true;
    }
}

void TestRfContinuousFaults::faults()
{
    QFETCH(bool, receive);
    QFETCH(int, fault);
    QFETCH(int, position);
    QFETCH(SimPackageStream, stream);
    QFETCH(bool, closePage);
    const Fault kind = Fault(fault);
    const uint8_t startCmd = receive ? CmdReceive : CmdSend;

    makePage();
    boxes = std::make_unique<ModalDialogAnswerer>();
    if (receive)
        child<QRadioButton>("radioButton_continuous_recv")->click();
    SimUsbAdapter &adapter = rig->adapter();
    SimPackageGenerator &generator = adapter.packageGenerator();
    generator.setStream(stream);
    SimHidFaults slowWrites;
    slowWrites.latencyMs = UnansweredLatencyMs;

    switch (kind) {
    case Fault::StartRefused: adapter.refuseCommand(startCmd); break;
    case Fault::StartUnanswered: rig->adapterDevice->setFaults(slowWrites); break;
    case Fault::StartIgnored: adapter.ignoreCommand(startCmd); break;
    case Fault::Unplug: adapter.unplugAfterPackages(position); break;
    case Fault::Garble: adapter.garblePackage(position); break;
    default: break;
    }
    click("pushButton_continuous_test");

    if (kind == Fault::StartRefused || kind == Fault::StartUnanswered) {
        QCOMPARE(logLines(), QStringList{startFailLine});
        QVERIFY(isIdle());
        QVERIFY(rig->sentCommands(startCmd).isEmpty());
        QVERIFY(!generator.isRunning());
    } else {
        QCOMPARE(logLines(), QStringList{startedLine});
        QVERIFY(isRunning());
        QCOMPARE(rig->sentCommands(startCmd).size(), 1);
    }

    switch (kind) {
    case Fault::StartIgnored:
        // The adapter never started: nothing to count, Stop still ends it.
        QVERIFY(!generator.isRunning());
        click("pushButton_continuous_stop");
        checkStoppedCleanly();
        QVERIFY(numbersLogged().isEmpty());
        break;
    case Fault::StopRefused:
    case Fault::StopUnanswered: {
        QTRY_VERIFY_WITH_TIMEOUT(numbersLogged().size() >= 2, WaitMs);
        if (kind == Fault::StopRefused)
            adapter.refuseCommand(CmdStop);
        else
            rig->adapterDevice->setFaults(slowWrites);
        click("pushButton_continuous_stop");
        QCOMPARE(logLines().last(), stopFailLine);
        QCOMPARE(logLines().count(stopFailLine), 1);
        QVERIFY(isRunning());
        QVERIFY(rig->sentCommands(CmdStop).isEmpty());
        // Still counting.
        const int counted = numbersLogged().size();
        QTRY_VERIFY_WITH_TIMEOUT(numbersLogged().size() >= counted + 2, WaitMs);
        if (closePage)
            break;
        adapter.clearFaults();
        rig->adapterDevice->setFaults({});
        click("pushButton_continuous_stop");
        checkStoppedCleanly();
        QCOMPARE(logLines().count(stopFailLine), 1);
        QVERIFY(!generator.isRunning());
        break;
    }
    case Fault::StopIgnored:
        QTRY_VERIFY_WITH_TIMEOUT(numbersLogged().size() >= 2, WaitMs);
        adapter.ignoreCommand(CmdStop);
        click("pushButton_continuous_stop");
        checkStoppedCleanly();
        QCOMPARE(rig->sentCommands(CmdStop).size(), 1);
        // The adapter carries on sending, unread, until the next test.
        QVERIFY(generator.isRunning());
        break;
    case Fault::Unplug: {
        QTRY_VERIFY_WITH_TIMEOUT(!rig->adapterDevice->isPlugged(), WaitMs);
        // The removed adapter keeps its handle: the page runs on until Stop.
        QVERIFY(rig->link->isOpen());
        QVERIFY(isRunning());
        if (closePage)
            break;
        click("pushButton_continuous_stop");
        QCoreApplication::sendPostedEvents();
        const QStringList lines = logLines();
        QCOMPARE(lines.last(), stopFailLine);
        QCOMPARE(lines.count(stopFailLine), 1);
        QVERIFY(!lines.contains(stoppedLine));
        // No adapter, no test to keep running: the page is free again.
        QVERIFY(isIdle());
        // Numbers in order, none the adapter did not send before it went.
        const QStringList numbers = numbersLogged();
        const int sentNumbers = (position + stream.repeats - 1) / stream.repeats;
        QVERIFY2(numbers.size() <= sentNumbers, qPrintable(numbers.join(' ')));
        for (int i = 0; i < numbers.size(); ++i)
            QCOMPARE(numbers[i], numberLine(i + 1));
        break;
    }
    case Fault::Garble: {
        // All eight reports read, their messages still queued to the page.
        QVERIFY(waitWithoutEvents([&] { return generator.reportsSent() >= stream.numbers.size(); }));
        QVERIFY(waitWithoutEvents([&] { return rig->adapterDevice->queuedInputReports() == 0; }));
        click("pushButton_continuous_stop");
        checkStoppedCleanly();
        // The garbled number never matches, so counting ends before it.
        QStringList expected{startedLine};
        for (int n = 1; n < position; ++n)
            expected << numberLine(n);
        expected << stoppedLine;
        // The statistics summary comes just before the stop line.
        QStringList lines = logLines();
        QVERIFY(lines.value(lines.size() - 2).startsWith("Continuous test summary: "));
        lines.removeAt(lines.size() - 2);
        QCOMPARE(lines, expected);
        break;
    }
    default: break;
    }
    QVERIFY2(boxes->texts.isEmpty(), qPrintable(boxes->texts.join('|')));
    if (closePage) {
        // Its destructor ends the receive loop and waits for the thread;
        // a hang here is a failure by time-out.
        page.reset();
        rig.reset();
        QTRY_THREADS_BACK_TO(idleThreads, WaitMs);
        return;
    }

    // Cleared (a pulled adapter plugged back, the link reopened on it as the
    // main window does after its failed probe), the same page runs a test.
    adapter.clearFaults();
    rig->adapterDevice->setFaults({});
    if (!rig->adapterDevice->isPlugged()) {
        rig->bench.layer().replug(rig->adapterDevice);
        rig->link->close();
        QVERIFY(rig->link->open());
    }
    runCleanTest();
    QCOMPARE(rig->sentCommands(startCmd).size(), kind == Fault::StartRefused || kind == Fault::StartUnanswered ? 1 : 2);
    QVERIFY(boxes->texts.isEmpty());

    removePage();
    QTRY_THREADS_BACK_TO(idleThreads, WaitMs);
}

QTEST_MAIN(TestRfContinuousFaults)
#include "tst_rfcontinuousfaults.moc"

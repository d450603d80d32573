// SPDX-License-Identifier: Apache-2.0
// Receive loop of the continuous test: CPU time of its thread while idle
// and while packages stream in, the highest package rate it follows
// without missing a number, and what its packet statistics cost per
// report. Floor: USB full speed, one interrupt report per millisecond
// (1000 reports/s).
//
//   bench_rfreceive            simulated adapter in-process
//   bench_rfreceive --uhid     simulated adapter as a kernel device (needs /dev/uhid, e.g. in the test VM)
#include "link/QHID_SPI_Class.h"
#include "link/QHID_USB_Class.h"
#include "rftest/ContinuousTestConfig.h"
#include "rftest/PacketStatistics.h"
#include "rftest/QWorkThread.h"
#include "sim/SimBench.h"
#include "sim/uhid/UhidFrontEnd.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <pthread.h>
#include <time.h>

namespace {
constexpr double floorReportsPerSecond = 1000.0;
// Numbers are two hex digits: a run can count 255 packages at most.
constexpr int packagesPerRun = 250;

// Reads the CPU clock of another thread, so the thread must still exist; returns 0 when either
// call fails, which then shows as 0 % in cpuPercent.
double threadCpuSeconds(pthread_t thread)
{
    clockid_t clock;
    timespec ts{};
    if (pthread_getcpuclockid(thread, &clock) != 0 || clock_gettime(clock, &ts) != 0)
        return 0;
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Runs this thread's event loop so that queued signals, such as the statistics updates for
// LoopRun's counter, are delivered. It stops once done() returns true or limitMs has passed, both
// checked before each round of up to 5 ms of events and a 1 ms sleep.
void spinEvents(const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < limitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

// One receive loop in its own thread, as the RF page runs it.
class LoopRun
{
public:
    // The worker is created without a parent so it can be moved to the thread, and it is deleted
    // there once the thread finishes. printMessage is counted directly in the loop thread, which
    // is why logged is atomic. The blocking call records the loop thread's id before the
    // constructor returns and before receivePackageNumber is queued, so stop() can always read its
    // CPU clock.
    explicit LoopRun(QHID_Basic_Class *device) : worker(new QWorkThread(device))
    {
        worker->moveToThread(&thread);
        QObject::connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
        QObject::connect(
            worker, &QWorkThread::printMessage, worker, [this](const QString &) { ++logged; }, Qt::DirectConnection);
        // Queued to this thread, as the page gets them.
        QObject::connect(worker, &QWorkThread::statisticsChanged, &counter,
                         [this](const PacketFigures &) { ++updates; });
        thread.start();
        QMetaObject::invokeMethod(
            worker, [this] { loopThread = pthread_self(); }, Qt::BlockingQueuedConnection);
        QMetaObject::invokeMethod(worker, "receivePackageNumber", Qt::QueuedConnection);
        wall.start();
    }
    ~LoopRun() { stop(); }

    // Returns at once when the thread is not running, so the destructor's second call does
    // nothing. CPU and wall time are taken before requestStop, so shutdown is not counted, and
    // while the loop thread still exists for its clock.
    void stop()
    {
        if (!thread.isRunning())
            return;
        cpuAtStop = threadCpuSeconds(loopThread);
        wallAtStop = wall.nsecsElapsed() / 1e9;
        worker->requestStop();
        thread.quit();
        thread.wait();
    }
    // For example, 0.05 s of CPU over 2 s of wall time gives 2.5 %. It stays 0 until stop() has
    // run.
    double cpuPercent() const { return wallAtStop > 0 ? 100.0 * cpuAtStop / wallAtStop : 0; }

    std::atomic<int> logged{0};
    // Incremented only when the creating thread processes events, because the signal is queued to
    // counter, which lives in that thread; so a plain int is enough.
    int updates = 0;

private:
    QObject counter;
    QThread thread;
    QWorkThread *worker;
    pthread_t loopThread{};
    QElapsedTimer wall;
    double cpuAtStop = 0;
    double wallAtStop = 0;
};

// The 2 s sleep processes no events here, so only the CPU share of the loop thread is reported.
void printIdle(const char *what, QHID_Basic_Class *device)
{
    LoopRun run(device);
    QThread::msleep(2000);
    run.stop();
    std::printf("  idle, %-42s loop thread CPU %6.1f %%\n", what, run.cpuPercent());
}

struct StreamResult
{
    int logged = 0;
    int updates = 0; // statistics the loop published
    double cpuPercent = 0;
    double rate = 0; // reports per second the adapter really sent
};

// The rate runs from sendStart until the target is reached or 60 s pass: for example, 250 reports
// in 0.25 s gives 1000 reports/s. Only intervalUs of the stream settings varies between runs.
StreamResult runStream(QHID_Basic_Class *device, SimUsbAdapter &adapter, int intervalUs)
{
    adapter.packageGenerator().setStream({intervalUs, 1, 0, {}});
    LoopRun run(device);
    const uint64_t first = adapter.packageGenerator().reportsSent();
    QElapsedTimer sending;
    sending.start();
    ContinuousTestConfig().sendStart(device);
    spinEvents([&] { return adapter.packageGenerator().reportsSent() >= first + packagesPerRun; }, 60000);
    ContinuousTestConfig::sendStop(device);
    const double seconds = sending.nsecsElapsed() / 1e9;
    const double rate = double(adapter.packageGenerator().reportsSent() - first) / seconds;
    // Let the loop read what is still queued.
    int last = -1;
    // Waits until the logged count stays the same over 100 ms, so that reports still queued are
    // read before the loop stops.
    while (last != run.logged) {
        last = run.logged;
        QThread::msleep(100);
    }
    run.stop();
    // Delivers statistics updates still queued to counter, so that run.updates is complete before
    // it is copied.
    QCoreApplication::processEvents();
    return {run.logged, run.updates, run.cpuPercent(), rate};
}

void printStreams(QHID_Basic_Class *device, SimUsbAdapter &adapter)
{
    double best = 0;
    // The intervals halve from 2000 µs (500 reports/s asked) to 15 µs (about 66667/s), each tried
    // three times. Only complete runs can raise best.
    for (int intervalUs : {2000, 1000, 500, 250, 125, 62, 31, 15}) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            const StreamResult result = runStream(device, adapter, intervalUs);
            const bool complete = result.logged >= packagesPerRun;
            std::printf("  asked %6.0f, sent %6.0f reports/s (%5.2f x floor): %3d of %d counted, %2d statistics "
                        "updates, loop thread CPU %6.1f %%%s\n",
                        1e6 / intervalUs, result.rate, result.rate / floorReportsPerSecond, result.logged,
                        packagesPerRun, result.updates, result.cpuPercent, complete ? "" : "  <- numbers missed");
            if (complete && result.rate > best)
                best = result.rate;
        }
    }
    std::printf("  highest rate without a missed number: %.0f reports/s = %.2f x floor\n", best,
                best / floorReportsPerSecond);
}

// What the loop does per report besides the read, without and with the
// statistics: the package number parsed, then counted and the publishing
// time checked.
void printStatisticsCost()
{
    constexpr int reports = 2000000;
    uint8_t report[QWorkThread::ReportSize] = {6, 0x60};
    uint32_t sink = 0;
    QElapsedTimer timer;

    timer.start();
    for (int i = 0; i < reports; ++i) {
        // Bytes 10 and 11 take the two hex digits of the low byte of i, so the parsed numbers
        // cycle through 0 to 255.
        report[10] = "0123456789ABCDEF"[(i >> 4) & 0xF];
        report[11] = "0123456789ABCDEF"[i & 0xF];
        uint32_t number = 0;
        QWorkThread::packageNumber(report, &number);
        sink += number;
    }
    const double parseNs = double(timer.nsecsElapsed()) / reports;

    PacketStatistics statistics;
    QElapsedTimer clock;
    clock.start();
    statistics.start(0);
    // Publishing follows the loop's own interval, so the second pass adds both the record and the
    // periodic snapshot to the parse cost.
    int64_t publishAtMs = QWorkThread::StatisticsIntervalMs;
    timer.restart();
    for (int i = 0; i < reports; ++i) {
        report[10] = "0123456789ABCDEF"[(i >> 4) & 0xF];
        report[11] = "0123456789ABCDEF"[i & 0xF];
        uint32_t number = 0;
        QWorkThread::packageNumber(report, &number);
        const int64_t nowMs = clock.elapsed();
        statistics.record(uint8_t(number), nowMs);
        if (nowMs >= publishAtMs) {
            sink += uint32_t(statistics.snapshot(nowMs).received);
            publishAtMs = nowMs + QWorkThread::StatisticsIntervalMs;
        }
    }
    const double withStatisticsNs = double(timer.nsecsElapsed()) / reports;
    // For example, 20 ns to parse and 35 ns with statistics give 15 ns, which is 0.000015 of the
    // floor's 1e6 ns a report.
    const double statisticsNs = withStatisticsNs - parseNs;
    const double floorNs = 1e9 / floorReportsPerSecond;
    // All 2000000 recorded reports must show up as received in the final snapshot.
    const bool allCounted = statistics.snapshot(clock.elapsed()).received == uint64_t(reports);
    std::printf("  per report: number parsed %.0f ns, with statistics %.0f ns: statistics %.0f ns = %.5f x the "
                "floor's %.0f ns a report (%s counted; %u)\n",
                parseNs, withStatisticsNs, statisticsNs, statisticsNs / floorNs, floorNs,
                allCounted ? "all" : "NOT all", sink % 2);
}

int benchInProcess()
{
    std::printf("in-process simulated adapter\n");
    SimBench bench;
    bench.plugUsbAdapter();
    bench.plugBridge();
    QHID_USB_Class usb;
    QHID_SPI_Class spi;
    spi.setNotifyWindow(NativeWindowHandle(1));
    if (!usb.open() || !spi.open()) {
        std::printf("cannot open the simulated adapters\n");
        return 1;
    }
    // The statistics cost runs first, before any loop thread exists, then the idle runs, then the
    // streams.
    printStatisticsCost();
    printIdle("USB link, no test running", &usb);
    printIdle("SPI link (readData always fails)", &spi);
    printStreams(&usb, bench.usbAdapterModel());
    return 0;
}

int benchUhid()
{
    std::printf("simulated adapter through uhid and hidraw\n");
    UhidFrontEnd bench(0, 1);
    std::string error;
    if (!bench.plugAll(&error)) {
        std::printf("uhid: %s\n", error.c_str());
        return 1;
    }
    // A reference dynamic_cast throws std::bad_cast if the adapter's model is not a SimUsbAdapter.
    auto &adapter = dynamic_cast<SimUsbAdapter &>(bench.usbAdapter(0).model());
    QHID_USB_Class usb;
    if (!usb.open()) {
        std::printf("cannot open the uhid adapter\n");
        return 1;
    }
    printIdle("USB link, no test running", &usb);
    printStreams(&usb, adapter);
    bench.usbAdapter(0).unplug();
    // The link stays open after the unplug, so this measures the loop while its device is gone.
    printIdle("USB link, adapter removed", &usb);
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Turns off debug output from the tarnlink categories so that the benchmark's own lines stay
    // readable.
    QLoggingCategory::setFilterRules("tarnlink.*.debug=false");
    const bool uhid = app.arguments().contains("--uhid");
    return uhid ? benchUhid() : benchInProcess();
}

// Cost of recording a trace on a 32 KiB image sent to the simulated SPI
// bridge as download-sized blocks (63 image bytes per 64-byte packet), with
// the 1 ms latency model: each report write takes 1 ms, the USB full-speed
// floor of one interrupt report per millisecond. Prints the time with the
// trace off and on, each as a ratio to that floor, the cost of recording,
// and the trace's size per KiB of image. The same runs without the latency
// model give the recorder's own time per report, which wall-clock noise on a
// loaded machine hides in the 1 ms runs.
#include "link/QHID_SPI_Class.h"
#include "sim/SimBench.h"
#include "trace/TraceRecorder.h"
#include "trace/TraceTap.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int ImageBytes = 32 * 1024;
constexpr int BlockData = 63;
constexpr int Blocks = (ImageBytes + BlockData - 1) / BlockData;
constexpr int LatencyMs = 1;
constexpr int Rounds = 5;

// Sends the image once; returns the elapsed milliseconds, or -1 on failure.
double sendImage(QHID_SPI_Class &link)
{
    QElapsedTimer timer;
    timer.start();
    uint8_t packet[64];
    for (int block = 0; block < Blocks; ++block) {
        packet[0] = 0x0B;
        for (int i = 1; i < 64; ++i)
            packet[i] = uint8_t(block * BlockData + i);
        if (!link.writeData(packet, 64))
            return -1;
    }
    return timer.nsecsElapsed() / 1e6;
}

// What every transfer pays while no trace runs: the flag test.
double offCheckNs()
{
    constexpr long Checks = 100000000;
    volatile long taken = 0;  // keeps the loop
    QElapsedTimer timer;
    timer.start();
    for (long i = 0; i < Checks; ++i) {
        if (TraceTap::enabled())
            taken = taken + 1;
    }
    return double(timer.nsecsElapsed()) / Checks;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SimBench bench;
    SimHidDevice *bridge = bench.plugBridge();
    QHID_SPI_Class link;
    link.setNotifyWindow(1);
    if (!link.open()) {
        std::fprintf(stderr, "bridge did not open\n");
        return 1;
    }
    QTemporaryDir dir;
    TraceRecorder recorder;
    struct Best { double off = 1e300; double on = 1e300; };
    qint64 traceBytes = 0;
    // Alternating rounds, best of each: background load hits both alike.
    auto measure = [&](int latencyMs, Best *best) {
        SimHidFaults faults;
        faults.latencyMs = latencyMs;
        bridge->setFaults(faults);
        for (int round = 0; round < Rounds; ++round) {
            const double off = sendImage(link);
            const QString path = dir.filePath(QString("round%1.pcap").arg(round));
            if (!recorder.start(path, TraceMedium::Hid))
                return false;
            const double on = sendImage(link);
            recorder.stop();
            if (off < 0 || on < 0)
                return false;
            best->off = std::min(best->off, off);
            best->on = std::min(best->on, on);
            traceBytes = QFileInfo(path).size();
        }
        return true;
    };
    Best latency;
    Best bare;
    if (!measure(LatencyMs, &latency) || !measure(0, &bare)) {
        std::fprintf(stderr, "a block write or the trace failed\n");
        return 1;
    }
    const double bestOff = latency.off;
    const double bestOn = latency.on;
    const double perReportUs = (bare.on - bare.off) * 1000.0 / Blocks;

    const double floorMs = Blocks * double(LatencyMs);
    std::printf("image %d bytes, %d blocks of %d bytes, latency model %d ms per report\n", ImageBytes, Blocks,
                BlockData, LatencyMs);
    std::printf("floor (one report per ms): %.1f ms\n", floorMs);
    std::printf("trace off: %.1f ms = %.3f x floor\n", bestOff, bestOff / floorMs);
    std::printf("trace on:  %.1f ms = %.3f x floor\n", bestOn, bestOn / floorMs);
    std::printf("cost of recording: %+.2f %% (on / off = %.4f)\n", (bestOn / bestOff - 1) * 100, bestOn / bestOff);
    std::printf("without latency: off %.1f ms, on %.1f ms: recording costs %.1f us per report = %.2f %% of the 1 ms floor\n",
                bare.off, bare.on, perReportUs, perReportUs / 10.0);
    const double checkNs = offCheckNs();
    std::printf("trace off, per transfer: %.2f ns = %.6f %% of the 1 ms floor\n", checkNs, checkNs / 1e4);
    std::printf("trace size: %lld bytes = %.0f bytes per KiB of image (%.2f x the image)\n",
                static_cast<long long>(traceBytes), traceBytes / (ImageBytes / 1024.0),
                double(traceBytes) / ImageBytes);
    return 0;
}

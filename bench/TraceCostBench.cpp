// SPDX-License-Identifier: Apache-2.0
// Cost of recording a trace on a 32 KiB flash job against the simulated SPI
// bridge with the 1 ms latency model (each report write takes 1 ms, the USB
// full-speed floor of one interrupt report per millisecond), trace off and
// on, as ratios to that floor; the same for the bare block writes of such a
// job (63 image bytes per 64-byte packet); and the trace's size per KiB of
// image. The same runs without the latency
// model give the recorder's own time per report, which wall-clock noise on a
// loaded machine hides in the 1 ms runs.
#include "download/DownloadJobConfig.h"
#include "download/QHID_Worker.h"
#include "link/QHID_SPI_Class.h"
#include "sim/SimBench.h"
#include "trace/TraceRecorder.h"
#include "trace/TraceTap.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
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

// One flash job of the 32 KiB image; elapsed ms, or -1 when it failed.
double flashJob(QHID_SPI_Class &link, const QString &imagePath)
{
    DownloadJobConfig::publish(DownloadJobConfig::forImage(imagePath, false));
    QHID_Worker worker(&link, DownloadJobConfig::snapshot());
    bool ok = false;
    QObject::connect(&worker, &QHID_Worker::testEnd, [&ok](bool result, const QString &) { ok = result; });
    QElapsedTimer timer;
    timer.start();
    worker.doDownloadWork();
    const double elapsed = timer.nsecsElapsed() / 1e6;
    return ok ? elapsed : -1;
}

// What every transfer pays while no trace runs: the flag test.
double offCheckNs()
{
    constexpr long Checks = 100000000;
    volatile long taken = 0; // keeps the loop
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
    struct Best
    {
        double off = 1e300;
        double on = 1e300;
    };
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

    // The flash job stages its copy under the working directory.
    const QString previousDir = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const QString imagePath = dir.filePath("image.bin");
    {
        QByteArray image(ImageBytes, '\0');
        for (int i = 0; i < ImageBytes; ++i)
            image[i] = char(i * 13 % 251);
        QFile file(imagePath);
        file.open(QIODevice::WriteOnly);
        file.write(image);
    }
    SimHidFaults faults;
    faults.latencyMs = LatencyMs;
    bridge->setFaults(faults);
    Best job;
    qint64 jobTraceBytes = 0;
    for (int round = 0; round < Rounds; ++round) {
        const double off = flashJob(link, imagePath);
        const QString path = dir.filePath(QString("job%1.pcap").arg(round));
        if (!recorder.start(path, TraceMedium::Hid))
            return 1;
        const double on = flashJob(link, imagePath);
        recorder.stop();
        if (off < 0 || on < 0) {
            std::fprintf(stderr, "the flash job failed\n");
            return 1;
        }
        job.off = std::min(job.off, off);
        job.on = std::min(job.on, on);
        jobTraceBytes = QFileInfo(path).size();
    }
    QDir::setCurrent(previousDir);
    const double perReportUs = (bare.on - bare.off) * 1000.0 / Blocks;

    const double floorMs = Blocks * double(LatencyMs);
    std::printf("32 KiB image: %d blocks of %d bytes; latency model %d ms per report\n", Blocks, BlockData, LatencyMs);
    std::printf("flash job:   off %.1f ms, on %.1f ms; cost of recording %+.2f %% (on / off = %.4f)\n", job.off, job.on,
                (job.on / job.off - 1) * 100, job.on / job.off);
    std::printf("             trace %lld bytes = %.0f bytes per KiB of image (%.2f x the image)\n",
                static_cast<long long>(jobTraceBytes), jobTraceBytes / (ImageBytes / 1024.0),
                double(jobTraceBytes) / ImageBytes);
    std::printf("block writes: floor (one report per ms) %.1f ms\n", floorMs);
    std::printf("             off %.1f ms = %.3f x floor, on %.1f ms = %.3f x floor; cost %+.2f %%\n", latency.off,
                latency.off / floorMs, latency.on, latency.on / floorMs, (latency.on / latency.off - 1) * 100);
    std::printf("             without latency: recording costs %.1f us per report = %.2f %% of the 1 ms floor\n",
                perReportUs, perReportUs / 10.0);
    std::printf("             trace %lld bytes = %.0f bytes per KiB of image\n", static_cast<long long>(traceBytes),
                traceBytes / (ImageBytes / 1024.0));
    const double checkNs = offCheckNs();
    std::printf("trace off, per transfer: %.2f ns = %.6f %% of the 1 ms floor\n", checkNs, checkNs / 1e4);
    return 0;
}

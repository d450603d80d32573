// SPDX-License-Identifier: Apache-2.0
// Flash job (32 KiB) and OTP job (8 KiB) against the simulated bridge with a
// 1 ms per-report write latency, each timed against its floor: the job's
// fixed pauses plus one output report per millisecond (USB full speed).
#include "download/DownloadJobConfig.h"
#include "download/QHID_Worker.h"
#include "link/QHID_SPI_Class.h"
#include "sim/SimBench.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <QThread>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {
constexpr int ReportLatencyMs = 1;

struct Floor
{
    int reports;
    int pausesMs;
    int total() const { return reports * ReportLatencyMs + pausesMs; }
};

// What a sleep really takes on this machine: a loaded one wakes late, and
// both the simulated latency and the job's pauses are sleeps.
double measuredSleepMs(int ms, int rounds, bool engineSleep)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i) {
        if (engineSleep)
            QThread::msleep(ms);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    return double(timer.nsecsElapsed()) / 1e6 / rounds;
}

// Flash: power, erase, start, 521 blocks, finish, two end packets; pauses
// 200 ms after the erase and 4 ms before the first block.
Floor flashFloor(int stagedLength)
{
    const int blocks = (stagedLength + 62) / 63;
    return {3 + blocks + 1 + 2, 200 + 4};
}

// OTP: version query, blank check (2), enable (3), the words, the CRC and
// the CRC verdict (2); pauses 10 ms, 4 ms and 2 ms after every word.
Floor otpFloor(int imageLength)
{
    const int words = (imageLength + 3) / 4;
    return {1 + 2 + 3 + words + 1 + 2, 10 + 4 + 2 * words};
}

// `size` bytes, data in the first `dataLength`, 0xFF after them.
QString writeImage(const QTemporaryDir &dir, int size, int dataLength)
{
    QByteArray image(size, char(0xFF));
    for (int i = 0; i < dataLength; ++i)
        image[i] = char(i * 13 % 251);
    const QString path = dir.filePath(QString("image%1.bin").arg(size));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(image);
    return path;
}

// Runs one job on a fresh bench; returns its time in ms, -1 on failure.
qint64 timeJob(const QString &imagePath, bool otp, int latencyMs = ReportLatencyMs)
{
    SimBench sim;
    SimHidDevice *bridge = sim.plugBridge();
    QHID_SPI_Class link;
    link.setNotifyWindow(0x1234);
    if (!link.open())
        return -1;
    SimHidFaults faults;
    faults.latencyMs = latencyMs;
    bridge->setFaults(faults);

    DownloadJobConfig::publish(DownloadJobConfig::forImage(imagePath, otp));
    QHID_Worker worker(&link, DownloadJobConfig::snapshot());
    bool ok = false;
    QObject::connect(&worker, &QHID_Worker::testEnd, [&ok](bool result, const QString &) { ok = result; });
    QElapsedTimer timer;
    timer.start();
    otp ? worker.doOTPDownload() : worker.doDownloadWork();
    const qint64 elapsed = timer.elapsed();
    return ok ? elapsed : -1;
}

// The OTP job's first step alone: the link's version query.
qint64 timeFirmwareCheck()
{
    SimBench sim;
    sim.plugBridge();
    QHID_SPI_Class link;
    link.setNotifyWindow(0x1234);
    if (!link.open())
        return -1;
    QElapsedTimer timer;
    timer.start();
    const bool ok = link.checkFirmwareVersion();
    return ok ? timer.elapsed() : -1;
}

void report(const char *name, qint64 elapsedMs, const Floor &floor)
{
    if (elapsedMs < 0) {
        std::printf("%-28s job failed\n", name);
        return;
    }
    std::printf("%-28s %6lld ms  floor %6d ms (%d reports, %d ms pauses)  ratio %.3f\n", name,
                static_cast<long long>(elapsedMs), floor.total(), floor.reports, floor.pausesMs,
                double(elapsedMs) / floor.total());
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());

    const QString flashImage = writeImage(dir, 32768, 32768);
    // The OTP's last 12 bytes hold the CRC, so an 8 KiB image is blank there.
    const QString otpImage = writeImage(dir, 8192, 8180);
    const Floor flash = flashFloor(32768);
    const Floor otp = otpFloor(8192);
    const qint64 flashMs = timeJob(flashImage, false);
    const qint64 otpMs = timeJob(otpImage, true);
    report("flash 32 KiB, 1 ms/report", flashMs, flash);
    report("OTP 8 KiB, 1 ms/report", otpMs, otp);

    // The same floors with this machine's real sleep lengths, and the jobs
    // without any report latency (the engine's and the simulator's own cost).
    const double report1 = measuredSleepMs(1, 300, false);
    const double pause2 = measuredSleepMs(2, 200, true);
    const double pause4 = measuredSleepMs(4, 20, true);
    const double pause10 = measuredSleepMs(10, 10, true);
    const double pause200 = measuredSleepMs(200, 2, true);
    const int words = 2048;
    const double flashReal = flash.reports * report1 + pause200 + pause4;
    const double otpReal = otp.reports * report1 + words * pause2 + pause10 + pause4;
    std::printf("sleeps here: 1 ms -> %.3f ms, 2 ms -> %.3f ms\n", report1, pause2);
    std::printf("%-28s floor with real sleeps %7.0f ms  ratio %.3f\n", "flash 32 KiB", flashReal, flashMs / flashReal);
    std::printf("%-28s floor with real sleeps %7.0f ms  ratio %.3f\n", "OTP 8 KiB", otpReal, otpMs / otpReal);
    std::printf("%-28s %6lld ms (pauses %d ms)\n", "flash 32 KiB, no latency",
                static_cast<long long>(timeJob(flashImage, false, 0)), flash.pausesMs);
    std::printf("%-28s %6lld ms (pauses %d ms)\n", "OTP 8 KiB, no latency",
                static_cast<long long>(timeJob(otpImage, true, 0)), otp.pausesMs);

    std::printf("%-28s %6lld ms (one query and answer)\n", "SPI firmware version check",
                static_cast<long long>(timeFirmwareCheck()));

    QDir::setCurrent(previous);
    return 0;
}

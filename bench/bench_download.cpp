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

#include <cstdio>

namespace {
constexpr int ReportLatencyMs = 1;

struct Floor
{
    int reports;
    int pausesMs;
    int total() const { return reports * ReportLatencyMs + pausesMs; }
};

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
qint64 timeJob(const QString &imagePath, bool otp)
{
    SimBench sim;
    SimHidDevice *bridge = sim.plugBridge();
    QHID_SPI_Class link;
    link.setNotifyWindow(0x1234);
    if (!link.open())
        return -1;
    SimHidFaults faults;
    faults.latencyMs = ReportLatencyMs;
    bridge->setFaults(faults);

    DownloadJobConfig::publish(DownloadJobConfig::forImage(imagePath, otp));
    QHID_Worker worker(&link);
    bool ok = false;
    QObject::connect(&worker, &QHID_Worker::testEnd, [&ok](bool result, const QString &) { ok = result; });
    QElapsedTimer timer;
    timer.start();
    otp ? worker.doOTPDownload() : worker.doDownloadWork();
    const qint64 elapsed = timer.elapsed();
    return ok ? elapsed : -1;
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

    report("flash 32 KiB, 1 ms/report", timeJob(writeImage(dir, 32768, 32768), false), flashFloor(32768));
    // The OTP's last 12 bytes hold the CRC, so an 8 KiB image is blank there.
    report("OTP 8 KiB, 1 ms/report", timeJob(writeImage(dir, 8192, 8180), true), otpFloor(8192));

    QDir::setCurrent(previous);
    return 0;
}

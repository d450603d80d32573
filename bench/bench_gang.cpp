// SPDX-License-Identifier: Apache-2.0
// Gang programming: the flash job on 1, 2 and 4 simulated bridges at once,
// each bridge with its own chip and a 1 ms latency on every report write.
// The floor is one bridge alone: with the bridges really in parallel, N
// bridges take as long as one (ratio 1.0); one after another they take N
// times as long.
#include "cli/CliSimulation.h"
#include "cli/DownloadJobRun.h"
#include "download/DownloadJobConfig.h"
#include "link/AdapterScan.h"
#include "link/QHID_SPI_Class.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
constexpr int ReportLatencyMs = 1;
constexpr int ImageSize = 16 * 1024;

QString writeImage(const QTemporaryDir &dir)
{
    QByteArray image(ImageSize, 0);
    for (int i = 0; i < ImageSize; ++i)
        image[i] = char(i * 13 % 251);
    const QString path = dir.filePath("gang.bin");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(image);
    return path;
}

// Milliseconds for the flash job on `bridges` bridges at once; -1 when a
// job failed or a chip does not hold the image.
double timeGang(int bridges, const QString &imagePath)
{
    CliSimulation::Setup setup;
    setup.bridges = bridges;
    setup.latencyMs = ReportLatencyMs;
    CliSimulation simulation(setup);
    DownloadJobConfig::publish(DownloadJobConfig::forImage(imagePath, false));

    std::vector<std::unique_ptr<QHID_SPI_Class>> links;
    std::vector<std::unique_ptr<DownloadJobRun>> runs;
    for (const AdapterEntry &entry : AdapterScan::ofKind(LinkMode::SpiBridge)) {
        links.push_back(std::make_unique<QHID_SPI_Class>());
        links.back()->setNotifyWindow(NativeWindowHandle(1));
        links.back()->setAdapterPath(entry.path.toStdString());
        if (!links.back()->open())
            return -1;
        runs.push_back(std::make_unique<DownloadJobRun>(links.back().get(), DownloadJobRun::Job::Flash, entry.path,
                                                        QString("~download-bench-%1.bin").arg(entry.index)));
    }
    QEventLoop loop;
    int ended = 0;
    for (auto &run : runs)
        QObject::connect(run.get(), &DownloadJobRun::ended, &loop, [&] {
            if (++ended == int(runs.size()))
                loop.quit();
        });
    QElapsedTimer clock;
    clock.start();
    for (auto &run : runs)
        run->start();
    loop.exec();
    const double ms = clock.nsecsElapsed() / 1e6;

    QFile image(imagePath);
    image.open(QIODevice::ReadOnly);
    const QByteArray expected = image.readAll();
    for (int i = 0; i < bridges; ++i) {
        const std::vector<uint8_t> memory = simulation.bridgeChip(i).memory(0, uint32_t(expected.size()));
        if (!runs[size_t(i)]->succeeded()
            || QByteArray(reinterpret_cast<const char *>(memory.data()), int(memory.size())) != expected)
            return -1;
        runs[size_t(i)]->finish(30000);
    }
    return ms;
}

// Best of three: the machine is shared, and a late wake-up only adds time.
double bestOfThree(int bridges, const QString &imagePath)
{
    double best = -1;
    for (int i = 0; i < 3; ++i) {
        const double ms = timeGang(bridges, imagePath);
        if (ms < 0)
            return -1;
        best = best < 0 ? ms : std::min(best, ms);
    }
    return best;
}
} // namespace

int main(int argc, char *argv[])
{
    QLoggingCategory::setFilterRules("*.debug=false");
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    const QString image = writeImage(dir);
    // Power, erase, start, the blocks, finish and two end packets; 204 ms of pauses.
    const int protocolMs = ((ImageSize + 62) / 63 + 6) * ReportLatencyMs + 204;
    const double alone = bestOfThree(1, image);
    std::printf("flash job, %d KiB, %d ms per report write; protocol floor of one bridge %d ms\n", ImageSize / 1024,
                ReportLatencyMs, protocolMs);
    std::printf("  1 bridge : %8.1f ms (%.2f x its protocol floor)\n", alone, alone / protocolMs);
    for (int bridges : {2, 4}) {
        const double ms = bestOfThree(bridges, image);
        if (ms < 0 || alone < 0) {
            std::printf("  %d bridges: a job failed or a chip does not hold the image\n", bridges);
            return 1;
        }
        std::printf(
            "  %d bridges: %8.1f ms, %.2f x one bridge alone (1.00: fully parallel, %d.00: one after another)\n",
            bridges, ms, ms / alone, bridges);
    }
    return 0;
}

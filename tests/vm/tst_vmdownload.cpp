// SPDX-License-Identifier: Apache-2.0
// One flash job through the kernel's HID stack (a uhid bridge driven by the
// simulated bridge model): the chip's flash ends up holding the image. The
// job's time is printed against its floor (pauses plus one report per ms).
// 32 KiB: 521 data reports streamed without waiting for answers, far more
// than the kernel's own 32-event queue towards the front-end holds. The floor
// is a real full-speed bridge's; uhid has no bus to wait for and may beat it.
#include "UhidTestEnvironment.h"

#include "download/DownloadJobConfig.h"
#include "download/QHID_Worker.h"
#include "link/QHID_SPI_Class.h"
#include "sim/SimChip.h"
#include "sim/uhid/UhidDevice.h"
#include "sim/uhid/UhidFrontEnd.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
constexpr int ImageSize = 32 * 1024;
constexpr int BlockData = 63;
// Power, erase, start, the data blocks, finish and two end packets.
constexpr int ReportsOfJob = 3 + (ImageSize + BlockData - 1) / BlockData + 3;
// Pauses of the job: erase settle and start-to-data.
constexpr int PausesMs = 204;
} // namespace

class TestVmDownload : public QObject
{
    Q_OBJECT
private slots:
    void flashJobThroughKernel();
};

void TestVmDownload::flashJobThroughKernel()
{
    SKIP_WITHOUT_UHID();
    UhidFrontEnd bench(1, 0);
    std::string error;
    QVERIFY2(bench.plugAll(&error), error.c_str());
    QHID_SPI_Class spi;
    spi.setNotifyWindow(NativeWindowHandle(1));
    QVERIFY(spi.open());
    // Opening asks for the firmware version: reports before the job.
    const UhidDevice &bridge = bench.bridge(0);
    const uint64_t receivedBefore = bridge.outputReportsReceived();

    QTemporaryDir scratch;
    const QString previousDir = QDir::currentPath();
    QDir::setCurrent(scratch.path());
    QByteArray image(ImageSize, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i * 13 % 251);
    QFile file(scratch.filePath("image.bin"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(image);
    file.close();
    DownloadJobConfig::publish(DownloadJobConfig::forImage(file.fileName(), false));

    QHID_Worker worker(&spi, DownloadJobConfig::snapshot());
    QSignalSpy ends(&worker, &QHID_Worker::testEnd);
    QElapsedTimer timer;
    timer.start();
    worker.doDownloadWork();
    const qint64 elapsed = timer.elapsed();
    QDir::setCurrent(previousDir);

    QCOMPARE(ends.size(), 1);
    QVERIFY2(ends.at(0).at(0).toBool(), qPrintable(ends.at(0).at(1).toString()));
    // A report the kernel dropped on its way to the front-end shows here
    // first, before it shows as a hole in the flash. The job ends on answered
    // reports, so every report it wrote has been taken by now.
    QCOMPARE(bridge.outputReportsReceived() - receivedBefore, uint64_t(ReportsOfJob));
    const std::vector<uint8_t> flash = bench.chip().memory(0, uint32_t(image.size()));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(flash.data()), int(flash.size())), image);
    // One report per millisecond on a full-speed bridge.
    const int floorMs = ReportsOfJob + PausesMs;
    qInfo("flash %d KiB through the kernel: %lld ms, floor %d ms, ratio %.3f", ImageSize / 1024,
          static_cast<long long>(elapsed), floorMs, double(elapsed) / floorMs);
    spi.close();
}

QTEST_GUILESS_MAIN(TestVmDownload)
#include "tst_vmdownload.moc"

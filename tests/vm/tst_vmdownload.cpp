// One flash job through the kernel's HID stack (a uhid bridge driven by the
// simulated bridge model): the chip's flash ends up holding the image. The
// job's time is printed against its floor (pauses plus one report per ms).
// The image is kept to 1 KiB: a hidraw write to a uhid device returns once
// the report is queued for the front-end, and that queue holds 32 reports,
// so a longer stream outruns a front-end slowed by the emulated CPU (a real
// bridge holds the host back instead).
#include "UhidTestEnvironment.h"

#include "download/DownloadJobConfig.h"
#include "download/QHID_Worker.h"
#include "link/QHID_SPI_Class.h"
#include "sim/SimChip.h"
#include "sim/uhid/UhidFrontEnd.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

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

    QTemporaryDir scratch;
    const QString previousDir = QDir::currentPath();
    QDir::setCurrent(scratch.path());
    QByteArray image(1024, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i * 13 % 251);
    QFile file(scratch.filePath("image.bin"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(image);
    file.close();
    DownloadJobConfig::publish(DownloadJobConfig::forImage(file.fileName(), false));

    QHID_Worker worker(&spi);
    QSignalSpy ends(&worker, &QHID_Worker::testEnd);
    QElapsedTimer timer;
    timer.start();
    worker.doDownloadWork();
    const qint64 elapsed = timer.elapsed();
    QDir::setCurrent(previousDir);

    QCOMPARE(ends.size(), 1);
    QVERIFY2(ends.at(0).at(0).toBool(), qPrintable(ends.at(0).at(1).toString()));
    const std::vector<uint8_t> flash = bench.chip().memory(0, uint32_t(image.size()));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(flash.data()), int(flash.size())), image);
    // Power, erase, start, 17 blocks, finish and two end packets; 204 ms of pauses.
    const int floorMs = 23 + 204;
    qInfo("flash 1 KiB through the kernel: %lld ms, floor %d ms, ratio %.3f", static_cast<long long>(elapsed),
          floorMs, double(elapsed) / floorMs);
    spi.close();
}

QTEST_GUILESS_MAIN(TestVmDownload)
#include "tst_vmdownload.moc"

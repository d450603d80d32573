// SPDX-License-Identifier: Apache-2.0
// What a job record costs against the job it records: a flash job of a
// typical image (16 KiB) on the simulated bridge with 1 ms per report (USB
// full speed), and the same number of records written to an SQLite file
// with the store's settings (write-ahead log, synchronous commits), each in
// its own transaction. The recorder writes on its own thread, so the job
// never waits for this; the ratio says how much disk time a job adds.
#include "download/DownloadJobConfig.h"
#include "download/ImageDigest.h"
#include "download/QHID_Worker.h"
#include "link/QHID_SPI_Class.h"
#include "records/JobRecorder.h"
#include "records/RecordStore.h"
#include "sim/SimBench.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int ImageSize = 16 * 1024;
constexpr int ReportLatencyMs = 1;
constexpr int Records = 200;

QByteArray imageBytes()
{
    QByteArray image(ImageSize, '\0');
    for (int i = 0; i < ImageSize; ++i)
        image[i] = char(i * 13 % 251);
    return image;
}

JobRecord typicalRecord(const QByteArray &image)
{
    JobRecord record = JobRecord::begin("flash");
    record.linkKind = "spi";
    record.linkPath = "/dev/hidraw3";
    record.adapterSerial = "0001";
    record.chipId = "0x2480";
    record.parameters = R"({"all":false,"blockSize":512,"flashSize":32768,"image":"/home/line/images/app.bin"})";
    const ImageDigest digest = ImageDigest::of(image);
    record.setImage("app.bin", image.size(), digest.sha256, digest.crc32);
    record.finish(JobRecord::Result::Ok);
    return record;
}

qint64 flashJobMs(const QString &imagePath)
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
    DownloadJobConfig::publish(DownloadJobConfig::forImage(imagePath, false));
    QHID_Worker worker(&link, DownloadJobConfig::snapshot());
    bool ok = false;
    QObject::connect(&worker, &QHID_Worker::testEnd, [&ok](bool result, const QString &) { ok = result; });
    QElapsedTimer timer;
    timer.start();
    worker.doDownloadWork();
    return ok ? timer.elapsed() : -1;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules("tarnlink.*=false");
    QTemporaryDir dir;
    const QByteArray image = imageBytes();
    QFile file(dir.filePath("app.bin"));
    if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size())
        return 1;
    file.close();

    const qint64 jobMs = flashJobMs(file.fileName());
    if (jobMs <= 0) {
        std::printf("flash job failed on the simulated bridge\n");
        return 1;
    }

    // Each record timed on its own: its transaction and commit to disk.
    RecordStore store(dir.filePath("records.sqlite"));
    if (!store.open()) {
        std::printf("%s\n", qPrintable(store.lastError()));
        return 1;
    }
    const JobRecord prototype = typicalRecord(image);
    std::vector<double> costs;
    for (int i = 0; i < Records; ++i) {
        JobRecord record = prototype;
        record.id = JobRecord::begin("flash").id;
        QElapsedTimer timer;
        timer.start();
        if (!store.add(record)) {
            std::printf("%s\n", qPrintable(store.lastError()));
            return 1;
        }
        costs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(costs.begin(), costs.end());
    const double median = costs[costs.size() / 2];
    const double worst = costs.back();

    // What the job's own thread pays: handing the record to the recorder.
    std::vector<JobRecord> queued(Records, prototype);
    for (JobRecord &record : queued)
        record.id = JobRecord::begin("flash").id;
    JobRecorder recorder(dir.filePath("recorder.sqlite"));
    QElapsedTimer submitTimer;
    submitTimer.start();
    for (const JobRecord &record : queued)
        recorder.submit(record);
    const double submitUs = double(submitTimer.nsecsElapsed()) / 1e3 / Records;
    if (!recorder.waitUntilIdle(60000) || recorder.failureCount() != 0) {
        std::printf("the recorder did not write every record\n");
        return 1;
    }

    std::printf("flash job, %d KiB image, %d ms per report: %lld ms\n", ImageSize / 1024, ReportLatencyMs,
                (long long)jobMs);
    std::printf("record in SQLite (WAL, synchronous=FULL), %d records: median %.2f ms, worst %.2f ms\n", Records,
                median, worst);
    std::printf("ratio record/job: median %.4f, worst %.4f\n", median / double(jobMs), worst / double(jobMs));
    std::printf("submit() on the job's thread: %.1f us per record\n", submitUs);
    return 0;
}

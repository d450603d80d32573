// SPDX-License-Identifier: Apache-2.0
// What a job record costs against the job it records: a flash job of a
// typical image (16 KiB) on the simulated bridge with 1 ms per report (USB
// full speed), and the same number of records written to an SQLite file
// with the store's settings (write-ahead log, synchronous commits), each in
// its own transaction. The recorder writes on its own thread, so the job
// never waits for this; the ratio says how much disk time a job adds.
// Then the same against a PostgreSQL server: a throw-away cluster on a local
// socket (fsync on, as a real server), each record sent in its own
// transaction as the sender does when jobs come one at a time, in batches of
// 100 as after an outage, and the whole way through the recorder (local
// commit, then the server).
#include "download/DownloadJobConfig.h"
#include "download/ImageDigest.h"
#include "download/QHID_Worker.h"
#include "link/QHID_SPI_Class.h"
#include "records/JobRecorder.h"
#include "records/RecordStore.h"
#include "records/ServerRecordStore.h"
#include "sim/SimBench.h"
#include "support/PostgresCluster.h"

#include <QCoreApplication>
#include <QDir>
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

struct Costs
{
    double median = 0;
    double worst = 0;
};

Costs costsOf(std::vector<double> costs)
{
    std::sort(costs.begin(), costs.end());
    return {costs[costs.size() / 2], costs.back()};
}

JobRecord freshCopy(const JobRecord &prototype)
{
    JobRecord record = prototype;
    record.id = JobRecord::begin("flash").id;
    return record;
}

void printRatio(const char *what, const Costs &costs, qint64 jobMs)
{
    std::printf("%s: median %.2f ms, worst %.2f ms; ratio record/job: median %.4f, worst %.4f\n", what, costs.median,
                costs.worst, costs.median / double(jobMs), costs.worst / double(jobMs));
}

// Per record: one transaction each, then batches; then through a recorder.
bool benchServer(const JobRecord &prototype, qint64 jobMs, const QString &folder)
{
    if (PostgresCluster::binDir().isEmpty()) {
        std::printf("PostgreSQL's server programs are not installed: no server figures\n");
        return true;
    }
    PostgresCluster cluster(PostgresCluster::Durability::Durable);
    QString error;
    if (!cluster.start(&error)) {
        std::printf("%s\n", qPrintable(error));
        return false;
    }
    ServerRecordStore server(cluster.url());
    std::vector<double> single;
    for (int i = 0; i < Records; ++i) {
        const QVector<JobRecord> one{freshCopy(prototype)};
        int added = 0;
        QElapsedTimer timer;
        timer.start();
        if (!server.send(one, QDateTime::currentDateTimeUtc(), &added) || added != 1) {
            std::printf("%s\n", qPrintable(server.lastError()));
            return false;
        }
        single.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::vector<double> batched;
    for (int batch = 0; batch < 5; ++batch) {
        QVector<JobRecord> records;
        for (int i = 0; i < 100; ++i)
            records << freshCopy(prototype);
        int added = 0;
        QElapsedTimer timer;
        timer.start();
        if (!server.send(records, QDateTime::currentDateTimeUtc(), &added) || added != 100) {
            std::printf("%s\n", qPrintable(server.lastError()));
            return false;
        }
        batched.push_back(double(timer.nsecsElapsed()) / 1e6 / 100);
    }

    // Local commit and server commit, one record at a time as jobs end.
    JobRecorder recorder(RecordDestination{QDir(folder).filePath("spool.sqlite"), cluster.url()});
    std::vector<double> whole;
    for (int i = 0; i < Records / 4; ++i) {
        QElapsedTimer timer;
        timer.start();
        recorder.submit(freshCopy(prototype));
        if (!recorder.waitUntilIdle(60000) || !recorder.waitUntilSent(60000)) {
            std::printf("the recorder did not send every record\n");
            return false;
        }
        whole.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    printRatio("record sent to PostgreSQL (one transaction each, fsync on)", costsOf(single), jobMs);
    printRatio("record sent to PostgreSQL in batches of 100 (after an outage)", costsOf(batched), jobMs);
    printRatio("record through the recorder: local commit, then the server", costsOf(whole), jobMs);
    return true;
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
    return benchServer(prototype, jobMs, dir.path()) ? 0 : 1;
}

// SPDX-License-Identifier: Apache-2.0
#ifndef DOWNLOADTESTBENCH_H
#define DOWNLOADTESTBENCH_H

#include "download/QHID_Worker.h"
#include "link/QHID_SPI_Class.h"
#include "sim/SimBench.h"
#include "support/StagingFolders.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

inline QByteArray toBytesOf(const std::vector<uint8_t> &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()));
}

// What a job reported, in order.
struct WorkerRun
{
    QStringList messages;
    QList<int> progress;
    int ends = 0;
    bool ok = false;
    QString error;
};

// A worker's progress and results, recorded on the thread that made this
// object: a QSignalSpy on a worker in its own thread would append from that
// thread while the test reads the list (a data race ThreadSanitizer shows).
class WorkerSignals : public QObject
{
public:
    explicit WorkerSignals(QHID_Worker *worker)
    {
        connect(worker, &QHID_Worker::complete, this, [this](int value) { progress << value; });
        connect(worker, &QHID_Worker::testEnd, this,
                [this](bool ok, const QString &error) { ends << qMakePair(ok, error); });
    }
    QList<int> progress;
    QList<QPair<bool, QString>> ends;
};

// A simulated bridge and chip behind an open SPI link, a scratch folder
// that is the working directory while the bench lives, and runtime and
// cache folders of its own under it, where the jobs stage their copy.
class DownloadTestBench
{
public:
    DownloadTestBench();
    ~DownloadTestBench();

    SimBench sim;
    SimHidDevice *bridgeDevice = nullptr;
    std::unique_ptr<QHID_SPI_Class> link;

    SimSpiBridge &bridge() { return sim.bridgeModel(); }
    SimChip &chip() { return sim.chip(); }

    // Writes `content` to a file in the scratch folder; returns its path.
    QString writeImage(const QString &name, const QByteArray &content);
    QString scratchPath(const QString &name) const;
    const StagingFolders &stagingFolders() const { return folders; }
    // Called with each log line of a job run here, as the job emits it.
    std::function<void(const QString &)> onMessage;
    // Runs a job on this thread, as the worker's thread would.
    WorkerRun runFlashJob(const QString &imagePath);
    WorkerRun runOtpJob(const QString &imagePath);
    // Packets the bridge got since the link was opened, 64 bytes each.
    QList<QByteArray> sentPackets() const;

    // `size` bytes that differ from their neighbours and from 0xFF.
    static QByteArray pattern(int size);

private:
    WorkerRun runJob(const QString &imagePath, bool otp);

    QTemporaryDir scratch;
    StagingFolders folders{scratch.path()};
    QString previousDir;
};

#endif // DOWNLOADTESTBENCH_H

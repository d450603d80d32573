// SPDX-License-Identifier: Apache-2.0
// While a download job holds the device, the main window leaves it alone:
// a hot-plug refresh waits for the job, Connect, Disconnect and a link
// mode change are refused, and the job ends with the right flash content.
#include "DownloadTestBench.h"
#include "support/ModalDialogAnswerer.h"

#include "app/MainWindow.h"
#include "download/DownloadJobConfig.h"
#include "download/QHID_Worker.h"
#include "link/QHID_Basic_Class.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {
// Bound in milliseconds for every QTRY wait on the job and for the thread join below.
constexpr int JobTimeoutMs = 30000;
// Values of byte 1 of a bridge report, used below to tell a device read (ReadPacket) from the
// job's last power packet (PowerPacket).
constexpr uint8_t ReadPacket = 7;
constexpr uint8_t PowerPacket = 3;
} // namespace

class TestDownloadBusyGuard : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void deviceLeftAloneDuringJob_data();
    void deviceLeftAloneDuringJob();
};

void TestDownloadBusyGuard::initTestCase()
{
    // Test mode points QStandardPaths at test locations, so the MainWindow built below reads and
    // writes no user settings or folders.
    QStandardPaths::setTestModeEnabled(true);
}

// Each row is one interruption: "hotplug" plugs a second adapter into the simulation, and every
// other value is the object name of a MainWindow action that is looked up with findChild and
// triggered.
void TestDownloadBusyGuard::deviceLeftAloneDuringJob_data()
{
    QTest::addColumn<QString>("interruption");
    QTest::newRow("hot-plug") << "hotplug";
    QTest::newRow("connect") << "actionConnect";
    QTest::newRow("disconnect") << "actionDisconnect";
    QTest::newRow("link mode") << "actionUSB_U";
}

void TestDownloadBusyGuard::deviceLeftAloneDuringJob()
{
    QFETCH(QString, interruption);
    QTemporaryDir scratch;
    const QString previousDir = QDir::currentPath();
    // The job works relative to the current directory, so it moves into the scratch folder until
    // the end of the test.
    QDir::setCurrent(scratch.path());

    SimBench sim;
    SimHidDevice *bridge = sim.plugBridge();
    // Building the window opens the plugged bridge, and currentDevice() is the device the job and
    // the window then share.
    MainWindow window;
    QHID_Basic_Class *device = window.currentDevice();
    QVERIFY(device->isOpen());

    // 32768 bytes at 3 ms per report keeps the job running long enough for the interruption to
    // land in the middle of it.
    const QByteArray image = DownloadTestBench::pattern(32768);
    QFile file(scratch.filePath("image.bin"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(image);
    file.close();
    // The worker below is built from DownloadJobConfig::snapshot(), so the image has to be
    // published before it is made.
    DownloadJobConfig::publish(DownloadJobConfig::forImage(file.fileName(), false));
    SimHidFaults slow;
    slow.latencyMs = 3;
    bridge->setFaults(slow);
    // Traffic from the window's own opening is dropped, so sentReports() holds only this job and
    // what follows it, and the no-probe check is not tripped by earlier reads.
    bridge->clearTraffic();

    // As the page runs a job.
    device->setBusy(true);
    QThread thread;
    auto *worker = new QHID_Worker(device, DownloadJobConfig::snapshot());
    // The worker runs in its own thread; deleteLater on finished destroys it there once quit() has
    // stopped the loop.
    worker->moveToThread(&thread);
    connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
    WorkerSignals recorded(worker);
    // With device as the context, the busy flag is cleared on the device's thread when the job
    // ends, which lets the deferred refresh run.
    connect(worker, &QHID_Worker::testEnd, device, [device] { device->setBusy(false); });
    thread.start();
    // Queued, so doDownloadWork runs in the worker thread's event loop and this thread is free to
    // poll.
    QMetaObject::invokeMethod(worker, "doDownloadWork", Qt::QueuedConnection);
    // Progress of at least 10 shows the job is really streaming before the interruption is made.
    QTRY_VERIFY_WITH_TIMEOUT(!recorded.progress.isEmpty() && recorded.progress.last() >= 10, JobTimeoutMs);

    // Records and closes each box the window shows; a refused action must give exactly the busy
    // warning.
    ModalDialogAnswerer boxes;
    if (interruption == "hotplug") {
        sim.plugUsbAdapter();
    } else {
        QAction *action = window.findChild<QAction *>(interruption);
        QVERIFY(action);
        action->trigger();
        QCOMPARE(boxes.texts, QStringList({"Device busy,Please wait."}));
    }

    // Exactly one end signal: the interruption neither aborted the job nor made it report twice.
    QTRY_COMPARE_WITH_TIMEOUT(recorded.ends.size(), 1, JobTimeoutMs);
    QCOMPARE(recorded.ends.at(0).first, true);
    thread.quit();
    QVERIFY(thread.wait(JobTimeoutMs));
    bridge->setFaults(SimHidFaults());
    // Same object and still open: no reconnect replaced or closed the device during the job.
    QCOMPARE(window.currentDevice(), device);
    QVERIFY(device->isOpen());
    QCOMPARE(toBytesOf(sim.chip().memory(0, 32768)), image);

    // Nothing but the job's own packets went out while it ran.
    const std::vector<SimReport> sent = bridge->sentReports();
    // jobEnd becomes the index of the last report whose byte 1 is PowerPacket; for example, with
    // power packets at 0 and 250 it ends at 250.
    size_t jobEnd = 0;
    for (size_t i = 0; i < sent.size(); ++i) {
        if (sent[i][1] == PowerPacket)
            jobEnd = i;
    }
    // Zero would mean no power packet was seen after the first report, and the scan below would
    // prove nothing.
    QVERIFY(jobEnd > 0);
    for (size_t i = 0; i <= jobEnd; ++i)
        QVERIFY2(sent[i][1] != ReadPacket, qPrintable(QString("probe at report %1").arg(i)));

    // Only a hot-plug is put off; refused actions never queue work.
    if (interruption == "hotplug") {
        // The refresh put off by the job comes once it is over.
        QTRY_VERIFY_WITH_TIMEOUT(bridge->sentReports().size() > jobEnd + 1, JobTimeoutMs);
        // The first report after the job's end must be the probe read of the delayed refresh.
        QCOMPARE(bridge->sentReports()[jobEnd + 1][1], ReadPacket);
    }
    // Restores the working directory saved at the start.
    QDir::setCurrent(previousDir);
}

// Builds the application object the window needs and runs each slot in declaration order.
QTEST_MAIN(TestDownloadBusyGuard)
#include "tst_downloadbusyguard.moc"

// SPDX-License-Identifier: Apache-2.0
// The recorder on its own: what each kind of transfer becomes in the capture
// file as tshark reads it, refusals, a disk that fills up, and records that
// arrive from several threads at once.
#include "TsharkReader.h"
#include "support/FileSizeLimit.h"
#include "support/TestBytes.h"
#include "trace/TraceRecorder.h"
#include "trace/TraceTap.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

// Three adapters made up for the tests: two HID devices with different paths and one serial port.
const TraceAdapter usbAdapter{"/dev/hidraw3", 0x10C4, 0x82CD};
const TraceAdapter bridge{"/dev/hidraw7", 0x10C4, 0x0033};
const TraceAdapter port{"/dev/ttyUSB0", 0x0403, 0x6001};

// Goes through TraceTap the way the link code does, and only when recording is on.
void interrupt(const TraceAdapter &adapter, TraceDirection direction, const QByteArray &report,
               TraceOutcome outcome = TraceOutcome::Ok)
{
    // offRecordsNothing calls the tap directly to cover the case where recording is off.
    if (TraceTap::enabled())
        TraceTap::hidInterrupt(adapter, direction, asBytes(report), size_t(report.size()), outcome);
}

// Always records on the one serial port defined above.
void serial(TraceDirection direction, const QByteArray &bytes, TraceOutcome outcome = TraceOutcome::Ok)
{
    if (TraceTap::enabled())
        TraceTap::serial(port, direction, asBytes(bytes), size_t(bytes.size()), outcome);
}

} // namespace

// Each slot makes its own recorder; only one may record at a time, as refusesWhatItCannotRecord
// checks.
class TestTraceRecorder : public QObject
{
    Q_OBJECT

private slots:
    void hidTransfersAsUsbmon();
    void featureReportsAsControlTransfers();
    void serialBytesWithDirectionAndOutcome();
    void refusesWhatItCannotRecord();
    void fullDiskAtStart();
    void fullDiskMidCaptureStopsCleanly();
    void existingCaptureIsReplacedOnlyWhole();
    void offRecordsNothing();
    void otherMediumIsSkipped();
    void recordsFromSeveralThreads();

private:
    // Shared by all slots; each slot uses its own file names.
    QTemporaryDir dir;
    QString file(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
};

void TestTraceRecorder::hidTransfersAsUsbmon()
{
    const QString path = file("hid.pcap");
    TraceRecorder recorder;
    QVERIFY(recorder.start(path, TraceMedium::Hid));
    // A 32-byte report with ID 6: 7 bytes from the hex text plus 25 filler bytes.
    const QByteArray command = hex("06f300030101fe") + QByteArray(25, char(0xFF));
    // Also 32 bytes: 6 from the hex text plus 26 zeros.
    const QByteArray answer = hex("06f300000024") + QByteArray(26, '\0');
    // 65 bytes: report ID 0, then 64 bytes that go on the bus (5 + 59).
    const QByteArray bridgePacket = QByteArray(1, '\0') + hex("0100000000") + QByteArray(59, '\0');
    interrupt(usbAdapter, TraceDirection::Out, command);
    interrupt(usbAdapter, TraceDirection::In, answer);
    interrupt(bridge, TraceDirection::Out, bridgePacket);
    // A read that timed out brings no data.
    interrupt(bridge, TraceDirection::In, {}, TraceOutcome::TimedOut);
    interrupt(bridge, TraceDirection::Out, bridgePacket, TraceOutcome::Failed);
    recorder.stop();
    // Six packets from five transfers: the failed write gets a submission and a failing
    // completion, and each other transfer gets one row.
    QCOMPARE(recorder.packetCount(), quint64(6));

    QVector<UsbPacketRow> rows;
    QString problem;
    QVERIFY2(TsharkReader::usbPackets(path, &rows, &problem), qPrintable(problem));
    QCOMPARE(rows.size(), 6);
    struct Expected
    {
        char type;
        bool in;
        int device;
        int status;
        QByteArray data;
    };
    // The usbAdapter is seen first and gets device 1, the bridge gets 2; the codes -110 and -5 on
    // completions mark the timeout and the failure.
    const QVector<Expected> expected = {
        {'S', false, 1, -115, command}, // numbered report: the ID byte is data
        {'C', true, 1, 0, answer},
        {'S', false, 2, -115, bridgePacket.mid(1)}, // report ID 0 does not go on the bus
        {'C', true, 2, -110, {}},                   // a read that timed out
        {'S', false, 2, -115, bridgePacket.mid(1)},
        {'C', false, 2, -5, {}}, // the write failed
    };
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i].urbType, expected[i].type);
        QCOMPARE(rows[i].in, expected[i].in);
        QCOMPARE(rows[i].device, expected[i].device);
        // Every row is an interrupt transfer, transfer type 1.
        QCOMPARE(rows[i].transferType, 1);
        QCOMPARE(rows[i].status, expected[i].status);
        QCOMPARE(rows[i].data, expected[i].data);
    }
}

void TestTraceRecorder::featureReportsAsControlTransfers()
{
    const QString path = file("feature.pcap");
    TraceRecorder recorder;
    QVERIFY(recorder.start(path, TraceMedium::Hid));
    const QByteArray report = hex("05aabbcc");
    // Called without the enabled check, since the recorder started just above.
    TraceTap::hidFeature(usbAdapter, TraceDirection::Out, asBytes(report), 4, TraceOutcome::Ok);
    TraceTap::hidFeature(usbAdapter, TraceDirection::In, asBytes(report), 4, TraceOutcome::Ok);
    recorder.stop();

    const TsharkResult result =
        TsharkReader::fields(path, {"usb.urb_type", "usb.transfer_type", "usb.bmRequestType", "usb.setup.bRequest",
                                    "usb.setup.wValue", "usb.urb_status"});
    QVERIFY2(result.ran && result.exitCode == 0, qPrintable(result.errors));
    // The SET_REPORT has no completion row, while the GET_REPORT has a request and an answer.
    QCOMPARE(result.rows.size(), 3); // SET_REPORT; GET_REPORT request and answer
    // 0x21 is a host-to-device class request to an interface and 0xa1 its device-to-host form; 9
    // is SET_REPORT and 1 GET_REPORT; in 0x0305 the high byte is the feature report type and the
    // low byte the report's first byte, 05. mid(0, 5) leaves out the status column.
    QCOMPARE(result.rows[0].mid(0, 5), QStringList({"'S'", "0x02", "0x21", "9", "0x0305"}));
    QCOMPARE(result.rows[1].mid(0, 5), QStringList({"'S'", "0x02", "0xa1", "1", "0x0305"}));
    QCOMPARE(result.rows[2].value(0), QStringLiteral("'C'"));
    // Column 5 is urb_status, and 0 means the answer completed.
    QCOMPARE(result.rows[2].value(5), QStringLiteral("0"));
}

void TestTraceRecorder::serialBytesWithDirectionAndOutcome()
{
    const QString path = file("serial.pcap");
    TraceRecorder recorder;
    QVERIFY(recorder.start(path, TraceMedium::Serial));
    serial(TraceDirection::Out, hex("5581fe0000000000"));
    serial(TraceDirection::In, hex("24"));
    serial(TraceDirection::Out, hex("5585100000000000"));
    // A timed-out read keeps the bytes that did arrive and gets footer 1.
    serial(TraceDirection::In, hex("0102"), TraceOutcome::TimedOut);
    serial(TraceDirection::Out, hex("5580100100000000"), TraceOutcome::Failed);
    recorder.stop();

    QVector<SerialPacketRow> rows;
    QString problem;
    QVERIFY2(TsharkReader::serialPackets(path, &rows, &problem), qPrintable(problem));
    QCOMPARE(rows.size(), 5);
    // Outcome maps to footer (Ok 0, TimedOut 1, Failed 2) and direction to event (Out 1, In 2).
    const QVector<SerialPacketRow> expected = {
        {1, 0, hex("5581fe0000000000")}, {2, 0, hex("24")}, {1, 0, hex("5585100000000000")}, {2, 1, hex("0102")},
        {1, 2, hex("5580100100000000")},
    };
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i].event, expected[i].event);
        QCOMPARE(rows[i].footer, expected[i].footer);
        QCOMPARE(rows[i].data, expected[i].data);
    }
}

void TestTraceRecorder::refusesWhatItCannotRecord()
{
    TraceRecorder first;
    TraceRecorder second;
    QString error;
    // A path in a folder that does not exist fails at start; the error names the path and the tap
    // stays off.
    QVERIFY(!first.start(file("no/such/folder/x.pcap"), TraceMedium::Hid, &error));
    QVERIFY2(error.contains("no/such/folder/x.pcap"), qPrintable(error));
    QVERIFY(!TraceTap::enabled());

    QVERIFY(first.start(file("first.pcap"), TraceMedium::Hid));
    // A second start on a recorder that is already recording is refused, and so is a start on
    // another recorder; neither creates its file.
    QVERIFY(!first.start(file("again.pcap"), TraceMedium::Hid, &error));
    QVERIFY(!second.start(file("second.pcap"), TraceMedium::Hid, &error));
    // `error` holds the message from the last refused call, the one on `second`.
    QCOMPARE(error, QStringLiteral("Another trace is already being recorded."));
    QVERIFY(!QFile::exists(file("second.pcap")));
    QVERIFY(!QFile::exists(file("again.pcap")));
    QVERIFY(first.isRecording());
    first.stop();
    first.stop(); // twice is harmless
    QVERIFY(!TraceTap::enabled());
    // After stop any recorder may start again.
    QVERIFY(second.start(file("second.pcap"), TraceMedium::Hid));
    second.stop();
}

void TestTraceRecorder::fullDiskAtStart()
{
    // /dev/full opens, but every write to it fails with "No space left on device".
    if (!QFile::exists("/dev/full"))
        QSKIP("no /dev/full on this system");
    TraceRecorder recorder;
    QString error;
    // The failure shows up in start itself, and the tap stays off.
    QVERIFY(!recorder.start("/dev/full", TraceMedium::Hid, &error));
    QVERIFY2(error.contains("No space left on device"), qPrintable(error));
    QVERIFY(!TraceTap::enabled());
}

void TestTraceRecorder::fullDiskMidCaptureStopsCleanly()
{
    const QString path = file("limited.pcap");
    TraceRecorder recorder;
    QSignalSpy failed(&recorder, &TraceRecorder::failed);
    // 65 bytes: ID 0 plus 64 bytes, so each packet adds at least 64 bytes to the file.
    const QByteArray report = QByteArray(1, '\0') + QByteArray(64, char(0x5A));
    int transfers = 0;
    {
        // The braces end the limit's lifetime before the checks below.
        SKIP_WITHOUT_FILE_SIZE_LIMIT();
        // 4096 bytes hold fewer than 64 such packets, so 200 transfers are more than enough to
        // reach the limit.
        const FileSizeLimit limit(4096);
        QVERIFY(recorder.start(path, TraceMedium::Hid));
        // Stops as soon as the recorder turns itself off.
        for (; transfers < 200 && recorder.isRecording(); ++transfers)
            interrupt(bridge, TraceDirection::Out, report);
    }
    QVERIFY2(!recorder.isRecording(), "the file size limit was never reached");
    // More than ten transfers got through, so the failure came in the middle of the capture, not
    // at start.
    QVERIFY(transfers > 10);
    // QTRY runs the event loop, so the failed signal can arrive later.
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10000);
    const QString message = failed.first().first().toString();
    QVERIFY2(message.startsWith("Trace stopped: ") && message.contains("limited.pcap"), qPrintable(message));
    QVERIFY(!TraceTap::enabled());
    QCOMPARE(recorder.lastError().isEmpty(), false);

    // Everything before the failing packet is still there for tshark.
    QVector<UsbPacketRow> rows;
    QString problem;
    TsharkReader::usbPackets(path, &rows, &problem);
    // Every counted packet must be readable; if not, tshark's problem text is printed.
    QVERIFY2(rows.size() >= int(recorder.packetCount()), qPrintable(problem));
    QVERIFY(recorder.packetCount() > 10);
    for (const UsbPacketRow &row : rows)
        QCOMPARE(row.data, report.mid(1));
}

// A capture that was there stays until a new one is complete; one that
// fails on the way leaves it as it was.
void TestTraceRecorder::existingCaptureIsReplacedOnlyWhole()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("kept.pcap");
    QFile old(path);
    // The 16 bytes stand for an earlier capture that must survive.
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("previous capture") == 16);
    old.close();
    auto contentOf = [&path] {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    };
    TraceRecorder recorder;
    QVERIFY(recorder.start(path, TraceMedium::Hid));
    interrupt(bridge, TraceDirection::Out, hex("00010203"));
    // While recording, the old file is unchanged: the new capture does not reach this path before
    // stop.
    QCOMPARE(contentOf(), QByteArray("previous capture"));
    recorder.stop();
    QVERIFY(recorder.lastError().isEmpty());
    const QByteArray complete = contentOf();
    // After stop the path holds a complete capture that starts with one of the two pcap headers
    // accepted here.
    QVERIFY(complete.startsWith(QByteArray::fromHex("d4c3b2a1"))
            || complete.startsWith(QByteArray::fromHex("4d3cb2a1")));

    QSignalSpy failed(&recorder, &TraceRecorder::failed);
    {
        SKIP_WITHOUT_FILE_SIZE_LIMIT();
        // Room for the old capture plus 200 bytes, so the second capture fails after a few 65-byte
        // reports.
        const FileSizeLimit limit(complete.size() + 200);
        QVERIFY(recorder.start(path, TraceMedium::Hid));
        for (int i = 0; i < 200 && recorder.isRecording(); ++i)
            interrupt(bridge, TraceDirection::Out, QByteArray(65, char(0x5A)));
    }
    QVERIFY(!recorder.isRecording());
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10000);
    // The failed capture leaves the earlier complete one unchanged, byte for byte.
    QCOMPARE(contentOf(), complete);
    // Hidden files are included, so a leftover partial file would show up and fail the check.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.pcap"});
}

void TestTraceRecorder::offRecordsNothing()
{
    const QString path = file("stopped.pcap");
    TraceRecorder recorder;
    QVERIFY(recorder.start(path, TraceMedium::Hid));
    interrupt(bridge, TraceDirection::Out, hex("00010203"));
    recorder.stop();
    // The size right after stop is the reference for the call below.
    const qint64 size = QFileInfo(path).size();
    QVERIFY(!TraceTap::enabled());
    // Calls the tap directly without the enabled check; with recording off, neither the file nor
    // the count may change.
    TraceTap::hidInterrupt(bridge, TraceDirection::Out, asBytes(hex("00010203")), 4, TraceOutcome::Ok);
    QCOMPARE(QFileInfo(path).size(), size);
    QCOMPARE(recorder.packetCount(), quint64(1));
}

void TestTraceRecorder::otherMediumIsSkipped()
{
    const QString path = file("mixed.pcap");
    TraceRecorder recorder;
    QVERIFY(recorder.start(path, TraceMedium::Hid));
    // A serial record during a HID recording is counted as skipped, not written.
    TraceTap::serial(port, TraceDirection::Out, asBytes(hex("55")), 1, TraceOutcome::Ok);
    interrupt(bridge, TraceDirection::Out, hex("0001"));
    recorder.stop();
    QCOMPARE(recorder.skippedCount(), quint64(1));
    QCOMPARE(recorder.packetCount(), quint64(1));
}

void TestTraceRecorder::recordsFromSeveralThreads()
{
    const QString path = file("threads.pcap");
    TraceRecorder recorder;
    QVERIFY(recorder.start(path, TraceMedium::Hid));
    constexpr int PerThread = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        // Each thread has its own adapter path and fill byte t + 1, so every row can be traced
        // back to one thread.
        threads.emplace_back([t] {
            // The paths hidraw0 to hidraw2 differ from those of the adapters defined at file
            // level.
            const TraceAdapter adapter{"/dev/hidraw" + std::to_string(t), 0x10C4, 0x0033};
            for (int i = 0; i < PerThread; ++i) {
                const QByteArray report = QByteArray(1, '\0') + QByteArray(64, char(t + 1));
                interrupt(adapter, TraceDirection::Out, report);
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    recorder.stop();
    // No record is lost when threads write at the same time: 3 * 300 = 900 packets.
    QCOMPARE(recorder.packetCount(), quint64(3 * PerThread));

    QVector<UsbPacketRow> rows;
    QString problem;
    QVERIFY2(TsharkReader::usbPackets(path, &rows, &problem), qPrintable(problem));
    QCOMPARE(rows.size(), 3 * PerThread);
    // Each adapter keeps its own device number and its own bytes.
    for (const UsbPacketRow &row : rows) {
        // The three adapters get device numbers 1 to 3.
        QVERIFY(row.device >= 1 && row.device <= 3);
        QCOMPARE(row.data.size(), 64);
        // All 64 bytes equal the first one, so no row mixes bytes from two threads.
        QCOMPARE(row.data.count(row.data.at(0)), 64);
    }
}

QTEST_GUILESS_MAIN(TestTraceRecorder)
#include "tst_tracerecorder.moc"

// SPDX-License-Identifier: Apache-2.0
// Traces of real link traffic against the simulated adapters, read back
// with tshark: the packets listed must be the reports and bytes the
// simulated adapters saw, in order and direction, with failures recorded as
// failures. Also: traces that end by unplugging or by killing the process.
#include "support/SimSerialStart.h"
#include "TsharkReader.h"
#include "download/DownloadJobConfig.h"
#include "download/QHID_Worker.h"
#include "link/QHID_SPI_Class.h"
#include "link/QHID_USB_Class.h"
#include "link/QUART_Class.h"
#include "sim/SimBench.h"
#include "sim/SimSerialTarget.h"
#include "support/TestBytes.h"
#include "trace/TraceRecorder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Any nonzero handle will do for setNotifyWindow in these tests; nothing here reads it back.
constexpr NativeWindowHandle someWindow = 0x1234;

// One USB data transfer as both sides see it: direction and payload only, with no status or
// timing.
struct Transfer
{
    bool in;
    QByteArray data;
    // Equality looks only at these two fields, so QCOMPARE of two lists checks order, direction
    // and bytes.
    bool operator==(const Transfer &other) const { return in == other.in && data == other.data; }
};

// What the simulated device saw, as USB data: a report ID 0 is not on the bus.
QVector<Transfer> deviceTraffic(const SimHidDevice &device)
{
    QVector<Transfer> transfers;
    for (const SimTrafficRecord &record : device.traffic()) {
        QByteArray bytes = toBytes(record.bytes);
        // Only a leading zero is removed: 00 01 02 becomes 01 02, while a report starting with ID
        // 06 keeps its first byte.
        if (!bytes.isEmpty() && bytes.at(0) == 0)
            bytes.remove(0, 1);
        // DeviceToHost is in = true, which matches the IN direction of the trace rows.
        transfers.append({record.direction == SimTrafficRecord::DeviceToHost, bytes});
    }
    return transfers;
}

// Transfers that completed: submissions of OUT data, completions of IN data.
QVector<Transfer> completedTransfers(const QVector<UsbPacketRow> &rows)
{
    QVector<Transfer> transfers;
    for (const UsbPacketRow &row : rows)
        if (row.status == 0 || (row.urbType == 'S' && !row.in))
            if (!row.data.isEmpty())
                transfers.append({row.in, row.data});
    return transfers;
}

int rowsWithStatus(const QVector<UsbPacketRow> &rows, int status)
{
    // count_if returns a ptrdiff_t, which is narrowed to int so it compares with int literals.
    return int(
        std::count_if(rows.begin(), rows.end(), [status](const UsbPacketRow &row) { return row.status == status; }));
}

// A download-like block: data packet 0x0B followed by 63 image bytes.
QByteArray imageBlock(int index)
{
    // Same layout as the blocks the recording child writes, so the killed-recording test can
    // compare row i with imageBlock(i).
    QByteArray block(64, '\0');
    block[0] = char(0x0B);
    for (int i = 1; i < 64; ++i)
        block[i] = char((index * 63 + i) & 0xFF);
    return block;
}

} // namespace

// init gives each slot a fresh SimBench and TraceRecorder and cleanup tears them down; all traces
// go into one temporary folder that lasts the whole run.
class TestLinkTrace : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void usbRegisterAccesses();
    void spiFirmwareCheckAndRegisters();
    void spiDownloadShapedBlocks();
    void flashJob();
    void uartExchange();
    void unplugMidCapture();
    void killedRecorderLeavesReadableFile();

private:
    // Each slot uses its own file name inside the shared folder.
    QString tracePath(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Warns rather than fails, so a tshark problem shows up as a count mismatch with the reason in
    // the log.
    QVector<UsbPacketRow> usbRows(const QString &path);

    QTemporaryDir dir;
    std::unique_ptr<SimBench> bench;
    std::unique_ptr<TraceRecorder> recorder;
};

void TestLinkTrace::init()
{
    // Made fresh for each slot, so no simulated device or recording carries over from one test to
    // the next.
    bench = std::make_unique<SimBench>();
    recorder = std::make_unique<TraceRecorder>();
}

void TestLinkTrace::cleanup()
{
    // The recorder goes first, the reverse of the order of creation.
    recorder.reset();
    bench.reset();
}

QVector<UsbPacketRow> TestLinkTrace::usbRows(const QString &path)
{
    QVector<UsbPacketRow> rows;
    QString problem;
    if (!TsharkReader::usbPackets(path, &rows, &problem))
        qWarning("%s", qPrintable(problem));
    return rows;
}

void TestLinkTrace::usbRegisterAccesses()
{
    SimHidDevice *adapter = bench->plugUsbAdapter();
    // Preset so that readReg32 at 0x20 has a known word to return.
    bench->chip().setReg32(0x20, 0x11223344);
    const QString path = tracePath("usb.pcap");
    QVERIFY(recorder->start(path, TraceMedium::Hid));
    QHID_USB_Class link;
    QVERIFY(link.open());
    const uint8_t value = 0xAB;
    QVERIFY(link.writeReg8(1, 0x10, &value));
    uint8_t readBack = 0;
    QVERIFY(link.readReg8(1, 0x10, &readBack));
    uint32_t word = 0;
    QVERIFY(link.readReg32(3, 0x20, &word));
    // Stopped before tshark reads the file, so the capture is complete.
    recorder->stop();
    QCOMPARE(readBack, value);
    QCOMPARE(word, 0x11223344u);

    const QVector<UsbPacketRow> rows = usbRows(path);
    const QVector<Transfer> seen = deviceTraffic(*adapter);
    QCOMPARE(seen.size(), 5); // write; read command and answer; read command and answer
    // Trace and device must agree transfer by transfer.
    QCOMPARE(completedTransfers(rows), seen);
    // Equal counts mean every trace row is one of those transfers: no rows without data and no
    // failures.
    QCOMPARE(rows.size(), seen.size());
    for (const UsbPacketRow &row : rows) {
        // The only adapter in the recording gets device number 1.
        QCOMPARE(row.device, 1);
        // Every report of this adapter is 32 bytes, ID included.
        QCOMPARE(row.data.size(), 32);
        QCOMPARE(uint8_t(row.data.at(0)), uint8_t(6)); // the report ID travels with the data
    }
}

void TestLinkTrace::spiFirmwareCheckAndRegisters()
{
    SimHidDevice *bridge = bench->plugBridge();
    const QString path = tracePath("spi.pcap");
    QVERIFY(recorder->start(path, TraceMedium::Hid));
    QHID_SPI_Class link;
    link.setNotifyWindow(someWindow);
    QVERIFY(link.open());
    QVERIFY(link.checkFirmwareVersion());
    QVERIFY(link.checkChipId());
    const uint8_t value = 0x5C;
    QVERIFY(link.writeReg8(2, 0x81, &value));
    uint8_t readBack = 0;
    QVERIFY(link.readReg8(2, 0x81, &readBack));
    QCOMPARE(readBack, value);
    link.close();
    recorder->stop();

    const QVector<UsbPacketRow> rows = usbRows(path);
    // The timed-out read has no data, so it drops out of completedTransfers and both lists still
    // match.
    QCOMPARE(completedTransfers(rows), deviceTraffic(*bridge));
    // The firmware check first drains a stale answer; there is none, so
    // that read times out and is recorded as such.
    QCOMPARE(rowsWithStatus(rows, -110), 1);
    // One row per device transfer plus the timed-out completion: 6 transfers would give 7 rows.
    QCOMPARE(rows.size(), deviceTraffic(*bridge).size() + 1);
    for (const UsbPacketRow &row : rows)
        QVERIFY(row.data.isEmpty() || row.data.size() == 64);
}

void TestLinkTrace::spiDownloadShapedBlocks()
{
    SimHidDevice *bridge = bench->plugBridge();
    QHID_SPI_Class link;
    link.setNotifyWindow(someWindow);
    QVERIFY(link.open());
    // Traffic from open is cleared, so the device list, like the trace started next, covers only
    // the blocks.
    bridge->clearTraffic();
    const QString path = tracePath("blocks.pcap");
    QVERIFY(recorder->start(path, TraceMedium::Hid));
    constexpr int Blocks = 40;
    for (int i = 0; i < Blocks; ++i) {
        QByteArray block = imageBlock(i);
        QVERIFY(link.writeData(asBytes(block), block.size()));
    }
    recorder->stop();

    const QVector<UsbPacketRow> rows = usbRows(path);
    // One row per block: a successful write is recorded as a submission only, with no separate
    // completion row.
    QCOMPARE(rows.size(), Blocks);
    QCOMPARE(completedTransfers(rows), deviceTraffic(*bridge));
    for (int i = 0; i < Blocks; ++i)
        QCOMPARE(rows[i].data, imageBlock(i));
}

void TestLinkTrace::flashJob()
{
    SimHidDevice *bridge = bench->plugBridge();
    QHID_SPI_Class link;
    link.setNotifyWindow(someWindow);
    QVERIFY(link.open());
    // Cleared for the same reason as in spiDownloadShapedBlocks: the recording starts after open.
    bridge->clearTraffic();

    // The job stages its copy under the working directory.
    QTemporaryDir scratch;
    const QString previousDir = QDir::currentPath();
    // The working folder stays switched until the job has ended, so what the job stages lands in
    // `scratch`.
    QDir::setCurrent(scratch.path());
    QByteArray image(2000, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i * 7 % 253);
    const QString imagePath = scratch.filePath("image.bin");
    QFile imageFile(imagePath);
    QVERIFY(imageFile.open(QIODevice::WriteOnly));
    imageFile.write(image);
    imageFile.close();

    const QString path = tracePath("flash.pcap");
    QVERIFY(recorder->start(path, TraceMedium::Hid));
    // The worker is built from a snapshot of the configuration just published for this image.
    DownloadJobConfig::publish(DownloadJobConfig::forImage(imagePath, false));
    QHID_Worker worker(&link, DownloadJobConfig::snapshot());
    int ends = 0;
    bool ok = false;
    // Counts testEnd signals and keeps the result of the last one; exactly one is expected.
    connect(&worker, &QHID_Worker::testEnd, [&](bool result, const QString &) {
        ++ends;
        ok = result;
    });
    // Called directly, not on another thread; the checks below expect the job to have ended when
    // it returns.
    worker.doDownloadWork();
    recorder->stop();
    QDir::setCurrent(previousDir);
    QCOMPARE(ends, 1);
    QVERIFY(ok);

    const QVector<UsbPacketRow> rows = usbRows(path);
    const QVector<Transfer> seen = deviceTraffic(*bridge);
    // 2000 / 63 is 31 in integer division, while the image needs 32 data packets (31 * 63 = 1953,
    // leaving 47), so more than 31 transfers are required; other commands add to the count.
    QVERIFY(seen.size() > image.size() / 63);
    QCOMPARE(completedTransfers(rows), seen);
    // -5 marks a failed completion, as in unplugMidCapture; a clean job has none.
    QCOMPARE(rowsWithStatus(rows, -5), 0);
    // The image travels in the data packets, 63 bytes after the packet code.
    QByteArray carried;
    for (const Transfer &transfer : completedTransfers(rows))
        if (!transfer.in && uint8_t(transfer.data.at(0)) == 0x0B)
            carried += transfer.data.mid(1);
    // Only the first 2000 bytes are compared: the last data packet carries 47 image bytes, and the
    // rest of its 63 is not part of the image.
    QCOMPARE(carried.left(image.size()), image);
}

void TestLinkTrace::uartExchange()
{
    SimSerialTarget target(bench->chip());
    START_SIM_SERIAL_TARGET(target);
    // Preset values so the reads below have known answers: 0x3C for the byte and 0xA1B2C3D4 for
    // the word.
    bench->chip().setReg8(1, 0x10, 0x3C);
    bench->chip().setReg32(0x20, 0xA1B2C3D4);
    const QString path = tracePath("uart.pcap");
    QVERIFY(recorder->start(path, TraceMedium::Serial));
    // 115200 baud, 8 data bits, no parity, one stop bit, no flow control.
    QUART_Class link(QString::fromStdString(target.portPath()), 115200, QSerialPortPlus::Data8,
                     QSerialPortPlus::NoParity, QSerialPortPlus::OneStop, QSerialPortPlus::NoFlowControl);
    QVERIFY(link.open());
    const uint8_t value = 0x77;
    QVERIFY(link.writeReg8(2, 0x11, &value));
    uint8_t byte = 0;
    QVERIFY(link.readReg8(1, 0x10, &byte));
    uint32_t word = 0;
    QVERIFY(link.readReg32(3, 0x20, &word));
    QCOMPARE(byte, uint8_t(0x3C));
    QCOMPARE(word, 0xA1B2C3D4u);
    // No answer: the read runs out of time and says so in the trace.
    target.model().setFault(SimSerialModel::Fault::NoAnswer);
    link.setTimeouts(2000, 300);
    QVERIFY(!link.readReg8(1, 0x10, &byte));
    // Four frames are the write, the two good reads and the unanswered read; waiting for all four
    // before stopping puts the last one in the trace.
    QVERIFY(target.waitForFrames(4, 10000));
    link.close();
    recorder->stop();

    QVector<SerialPacketRow> rows;
    QString problem;
    QVERIFY2(TsharkReader::serialPackets(path, &rows, &problem), qPrintable(problem));
    QVector<QByteArray> sent;
    QVector<QByteArray> received;
    for (const SerialPacketRow &row : rows) {
        QVERIFY(row.event == 1 || row.event == 2);
        (row.event == 1 ? sent : received).append(row.data);
    }
    QVector<QByteArray> frames;
    for (const SimSerialTarget::Frame &frame : target.receivedFrames())
        frames.append(QByteArray(reinterpret_cast<const char *>(frame.data()), int(frame.size())));
    QCOMPARE(sent, frames);
    // The word 0xA1B2C3D4 arrives low byte first as d4 c3 b2 a1; the empty entry is the read that
    // timed out.
    QCOMPARE(received, QVector<QByteArray>({hex("3c"), hex("d4c3b2a1"), QByteArray()}));
    QCOMPARE(rows.last().event, 2);
    QCOMPARE(rows.last().footer, 1); // timed out
    // 5 bytes: one answer byte and four for the word; the faulted read got nothing.
    QCOMPARE(int(target.bytesSent()), 5);
}

void TestLinkTrace::unplugMidCapture()
{
    SimHidDevice *adapter = bench->plugUsbAdapter();
    const QString path = tracePath("unplugged.pcap");
    QVERIFY(recorder->start(path, TraceMedium::Hid));
    QHID_USB_Class link;
    QVERIFY(link.open());
    uint8_t value = 0;
    // One good read before the unplug gives rows 0 and 1: its command and its answer.
    QVERIFY(link.readReg8(1, 0x10, &value));
    bench->layer().unplug(adapter);
    const uint8_t written = 1;
    QVERIFY(!link.writeReg8(1, 0x10, &written));
    QVERIFY(!link.readReg8(1, 0x10, &value));
    recorder->stop();

    const QVector<UsbPacketRow> rows = usbRows(path);
    // Four rows: the good read's two and the failed write's two; the read after the write adds
    // none.
    QCOMPARE(rows.size(), 4);
    // The failed write's submission still carries its data, so completedTransfers counts it on top
    // of what the device saw.
    const QVector<Transfer> failedWrite{{false, rows[2].data}};
    QCOMPARE(completedTransfers(rows), deviceTraffic(*adapter) + failedWrite);
    QCOMPARE(rows[2].urbType, 'S'); // the write that went nowhere...
    QCOMPARE(rows[3].urbType, 'C');
    QCOMPARE(rows[3].status, -5); // ...and how it ended
}

void TestLinkTrace::killedRecorderLeavesReadableFile()
{
    const QString path = tracePath("killed.pcap");
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    // The trace file path is the child's only argument; without it the child returns 2.
    child.start(QStringLiteral(TRACE_CHILD_PROGRAM), {path});
    QVERIFY2(child.waitForStarted(30000), qPrintable(child.errorString()));
    constexpr int Wanted = 200;
    int written = 0;
    QByteArray output;
    // The child prints how many blocks it has recorded so far.
    QTRY_VERIFY_WITH_TIMEOUT((output += child.readAllStandardOutput(),
                              written = output.trimmed().split('\n').last().toInt(),
                              written >= Wanted || child.state() != QProcess::Running),
                             60000);
    QCOMPARE(child.state(), QProcess::Running);
    child.kill(); // SIGKILL: no chance to close the file
    QVERIFY(child.waitForFinished(30000));
    // CrashExit shows that the child died from the kill rather than returning with an error code.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    QVector<UsbPacketRow> rows;
    QString problem;
    const bool clean = TsharkReader::usbPackets(path, &rows, &problem);
    // At worst the packet being written when the kill came is cut short.
    QVERIFY2(clean || problem.contains("cut short"), qPrintable(problem));
    // Each printed count follows a finished writeData, so the file must hold at least that many
    // rows.
    QVERIFY2(rows.size() >= written, qPrintable(QString("%1 of %2").arg(rows.size()).arg(written)));
    for (int i = 0; i < rows.size(); ++i)
        QCOMPARE(rows[i].data, imageBlock(i));
}

QTEST_GUILESS_MAIN(TestLinkTrace)
#include "tst_linktrace.moc"

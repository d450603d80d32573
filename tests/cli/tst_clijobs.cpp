// SPDX-License-Identifier: Apache-2.0
// tarnlink-cli's download commands on the simulated bench: in process (same
// code as the executable, so the chips can be looked at afterwards) and
// through the real executable for exit codes, JSON and the progress bar.
#include "CliProcess.h"
#include "support/StagingFolders.h"
#include "support/WorkingFolder.h"

#include "cli/CliApp.h"
#include "cli/CliSimulation.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <pty.h>
#include <thread>
#include <unistd.h>

namespace {
// Bytes of one-time memory the CRC covers, and the largest OTP image accepted: one byte more,
// 8181, is refused for reaching the CRC area at 0x1ff4. A shorter image is padded with 0xFF up to
// this length before its CRC is taken, e.g. 100 bytes plus 8080 bytes of 0xFF.
constexpr int OtpCrcCoverage = 0x1FF4;

// CRC-32/MPEG-2, bit by bit, written here again so that it checks the tool.
uint32_t crcMpeg2(const QByteArray &data)
{
    // Starts from all ones and feeds each byte into the top eight bits. It then shifts most
    // significant bit first through polynomial 0x04C11DB7, with no final inversion, so an empty
    // array returns 0xFFFFFFFF unchanged.
    uint32_t crc = 0xFFFFFFFFu;
    for (char c : data) {
        // Widening through uint8_t first keeps a negative char from spreading sign bits into the
        // upper 24 bits.
        crc ^= uint32_t(uint8_t(c)) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 0x80000000u ? crc << 1 ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// Byte i is (i * 31 + seed) % 251, so seed 7 gives 7, 38, 69, and so on. Every value is at most
// 250, so no byte is 0xFF and a written image can always be told apart from erased memory.
QByteArray pattern(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + seed) % 251);
    return bytes;
}

QByteArray toBytes(const std::vector<uint8_t> &bytes)
{
    // Copies the simulator's byte vector into a QByteArray so QCOMPARE can set it against the
    // image content.
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()));
}

QString readAll(FILE *file)
{
    // The stream was written through and sits at its end; flushing and rewinding let fread return
    // everything from the first byte.
    fflush(file);
    rewind(file);
    QByteArray bytes;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, int(n));
    return QString::fromLocal8Bit(bytes);
}

QList<QJsonObject> jsonObjects(const QString &text)
{
    QList<QJsonObject> objects;
    // One JSON object per non-empty output line. A line that is not a JSON object becomes an empty
    // object rather than being dropped, so indexes keep matching output lines.
    for (const QString &line : text.split('\n', Qt::SkipEmptyParts))
        objects << QJsonDocument::fromJson(line.toUtf8()).object();
    return objects;
}

// One in-process run; the bench stays to be examined while this lives.
struct InProcessRun
{
    // Members are initialised in declaration order, so both temporary files exist before app is
    // built with them as its output and error streams.
    FILE *out = tmpfile();
    FILE *err = tmpfile();
    CliApp app{out, err};
    int exitCode = -1;
    QString outText;
    QString errText;

    // Runs the whole command line synchronously, under the program name the executable would see,
    // then reads back what it printed. When the constructor returns, the job is over.
    explicit InProcessRun(const QStringList &arguments)
    {
        exitCode = app.run(QStringList{"tarnlink-cli"} + arguments);
        outText = readAll(out);
        errText = readAll(err);
    }
    // Streams from tmpfile() are removed by the system once closed.
    ~InProcessRun()
    {
        fclose(out);
        fclose(err);
    }
    // Reaches into the simulation the run used, so memory the job wrote can be compared after
    // run() returned; it is only usable while this object lives.
    SimChip &chip(int bridge) { return app.simulation()->bridgeChip(bridge); }
};
} // namespace

// Each slot is one scenario, and a _data slot feeds rows to the slot of the same name. Images are
// written into dir. Runs either stay in process so chips can be inspected, or start the executable
// through CliProcess for exit codes and stream contents.
class TestCliJobs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void flashImagesOfSeveralSizes_data();
    void flashImagesOfSeveralSizes();
    void gangProgramsEveryBridge();
    void gangBoardFailingAloneDoesNotStopTheOthers();
    void otpWithoutYesWritesNothing();
    void otpPreviewOnWrittenChip();
    void otpWithYesWritesImageAndCrc_data();
    void otpWithYesWritesImageAndCrc();
    void otpThenCrcCheckInOneBatch();
    void otpOnWrittenChipIsRefusedByTheJob();
    void badImageFiles_data();
    void badImageFiles();
    void jobExitCodes_data();
    void jobExitCodes();
    void chipChecks_data();
    void chipChecks();
    void jsonProgressSteps();
    void progressBarOnlyOnATerminal();
    void stagingFollowsNoLinkAndLeavesNothing_data();
    void stagingFollowsNoLinkAndLeavesNothing();
    void swappedStagedFileDoesNotReachChip();

private:
    QString image(const QString &name, const QByteArray &content);

    WorkingFolder dir;
};

void TestCliJobs::initTestCase()
{
    // Every image path comes from dir, so nothing later can work if it was not created.
    QVERIFY(dir.isValid());
}

QString TestCliJobs::image(const QString &name, const QByteArray &content)
{
    // Writes content under name in the working folder and returns the path even when the file
    // could not be opened, so a write problem shows up as a later mismatch. A reused name
    // overwrites the earlier file.
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return path;
}

void TestCliJobs::flashImagesOfSeveralSizes_data()
{
    QTest::addColumn<int>("size");
    // Sizes either side of 64 and of the 512-byte block, plus 32768, the full flash; 32769 is
    // refused in badImageFiles. Each row is named after its size.
    for (int size : {1, 63, 64, 512, 513, 4096, 32768})
        QTest::newRow(qPrintable(QString::number(size))) << size;
}

void TestCliJobs::flashImagesOfSeveralSizes()
{
    QFETCH(int, size);
    // Seeding with the size gives every row different bytes.
    const QByteArray content = pattern(size, size);
    const QString path = image(QString("flash%1.bin").arg(size), content);
    // --json turns the result into one machine-readable line; bridge 0's chip is the one checked.
    InProcessRun run({"--sim", "--json", "flash", path});
    QCOMPARE(run.exitCode, 0);
    const QJsonObject result = jsonObjects(run.outText).value(0);
    QCOMPARE(result.value("ok").toBool(), true);
    QCOMPARE(result.value("size").toInt(), size);
    QCOMPARE(result.value("image").toString(), path);
    // First the image itself from address 0, then the 64 bytes after it. For size 513 those lie in
    // the padding of the second block; for size 512 they lie in the block after the image.
    QCOMPARE(toBytes(run.chip(0).memory(0, uint32_t(size))), content);
    // Padding to whole 512-byte blocks is 0xFF, as is the rest.
    QCOMPARE(toBytes(run.chip(0).memory(uint32_t(size), 64)), QByteArray(64, char(0xFF)));
}

void TestCliJobs::gangProgramsEveryBridge()
{
    const QByteArray content = pattern(3000, 7);
    const QString path = image("gang.bin", content);
    // --all sends one image to every bridge of the simulation; with --sim-bridges 3 that makes
    // three result lines.
    InProcessRun run({"--sim", "--sim-bridges", "3", "--json", "flash", "--all", path});
    QCOMPARE(run.exitCode, 0);
    const QList<QJsonObject> results = jsonObjects(run.outText);
    QCOMPARE(results.size(), 3);
    // Collected into a set so the check does not depend on the order the boards report in.
    QSet<QString> adapters;
    for (const QJsonObject &result : results) {
        QCOMPARE(result.value("ok").toBool(), true);
        adapters << result.value("adapter").toString();
    }
    QCOMPARE(adapters, (QSet<QString>{"sim:/spi-bridge/0", "sim:/spi-bridge/1", "sim:/spi-bridge/2"}));
    for (int bridge = 0; bridge < 3; ++bridge)
        QCOMPARE(toBytes(run.chip(bridge).memory(0, uint32_t(content.size()))), content);
}

void TestCliJobs::gangBoardFailingAloneDoesNotStopTheOthers()
{
    const QByteArray content = pattern(2000, 3);
    const QString path = image("gang-fault.bin", content);
    // power-refused:1 makes only bridge 1 refuse power. The other two must still be flashed, and
    // the overall exit is 1 because one board failed.
    InProcessRun run(
        {"--sim", "--sim-bridges", "3", "--sim-fault", "power-refused:1", "--json", "flash", "--all", path});
    QCOMPARE(run.exitCode, 1);
    const QList<QJsonObject> results = jsonObjects(run.outText);
    QCOMPARE(results.size(), 3);
    // Results are indexed by bridge here, so they are expected in bridge order.
    QCOMPARE(results[0].value("ok").toBool(), true);
    QCOMPARE(results[1].value("ok").toBool(), false);
    QCOMPARE(results[1].value("exit").toInt(), 1);
    QCOMPARE(results[1].value("adapter").toString(), QString("sim:/spi-bridge/1"));
    QVERIFY2(results[1].value("error").toString().contains("set VCC&VPP status fail."),
             qPrintable(results[1].value("error").toString()));
    QCOMPARE(results[2].value("ok").toBool(), true);
    QCOMPARE(toBytes(run.chip(0).memory(0, uint32_t(content.size()))), content);
    // The failed board's memory still reads as erased 0xFF over the image's length.
    QCOMPARE(toBytes(run.chip(1).memory(0, uint32_t(content.size()))), QByteArray(content.size(), char(0xFF)));
    QCOMPARE(toBytes(run.chip(2).memory(0, uint32_t(content.size()))), content);
}

// The preview is a success of its own: exit 0, no "error".
void TestCliJobs::otpWithoutYesWritesNothing()
{
    const QByteArray content = pattern(100, 1);
    const QString path = image("otp-refused.bin", content);
    // Without --yes, otp only previews: the size, whether the chip is blank, and the CRC the chip
    // would get.
    InProcessRun run({"--sim", "--json", "otp", path});
    QCOMPARE(run.exitCode, 0);
    const QJsonObject result = jsonObjects(run.outText).value(0);
    QCOMPARE(result.value("ok").toBool(), true);
    QCOMPARE(result.value("preview").toBool(), true);
    QVERIFY(!result.contains("error"));
    QCOMPARE(result.value("size").toInt(), 100);
    QCOMPARE(result.value("blank").toBool(), true);
    QCOMPARE(result.value("written").toBool(), false);
    // 100 image bytes followed by OtpCrcCoverage - 100 = 8080 bytes of 0xFF, the span the stored
    // CRC covers.
    const QByteArray covered = content + QByteArray(OtpCrcCoverage - content.size(), char(0xFF));
    // Formatted as 0x and eight zero-padded lowercase hex digits, as the tool reports it.
    QCOMPARE(result.value("crc32").toString(), QString("0x%1").arg(crcMpeg2(covered), 8, 16, QChar('0')));
    // The whole one-time memory is still all 0xFF.
    QCOMPARE(toBytes(run.chip(0).otp(0, SimChip::OtpSize)), QByteArray(SimChip::OtpSize, char(0xFF)));

    // The same preview without --json; neither stream may carry the word error.
    InProcessRun human({"--sim", "otp", path});
    QCOMPARE(human.exitCode, 0);
    QVERIFY2(human.outText.contains(QString("otp: %1, 100 bytes, CRC-32/MPEG-2 0x%2, chip blank: yes")
                                        .arg(path)
                                        .arg(crcMpeg2(covered), 8, 16, QChar('0'))),
             qPrintable(human.outText));
    QVERIFY2(human.outText.contains("preview only, nothing was written: add --yes to write"),
             qPrintable(human.outText));
    QVERIFY2(!(human.outText + human.errText).contains("error"), qPrintable(human.outText + human.errText));
    QCOMPARE(toBytes(human.chip(0).otp(0, SimChip::OtpSize)), QByteArray(SimChip::OtpSize, char(0xFF)));

    // --all may follow the image path. Each board reports its own preview with exit 0, and the
    // second bridge's memory stays blank.
    InProcessRun gang({"--sim", "--sim-bridges", "2", "--json", "otp", path, "--all"});
    QCOMPARE(gang.exitCode, 0);
    const QList<QJsonObject> boards = jsonObjects(gang.outText);
    QCOMPARE(boards.size(), 2);
    for (const QJsonObject &board : boards) {
        QCOMPARE(board.value("exit").toInt(), 0);
        QCOMPARE(board.value("preview").toBool(), true);
    }
    QCOMPARE(toBytes(gang.chip(1).otp(0, SimChip::OtpSize)), QByteArray(SimChip::OtpSize, char(0xFF)));
}

// A chip written before is never written again: its preview says so.
void TestCliJobs::otpPreviewOnWrittenChip()
{
    const QString path = image("otp-preview-written.bin", pattern(64, 3));
    // Runs the real executable with a batch on standard input. The first line writes the chip; the
    // second previews the same image on the now written chip.
    const CliRun run = CliProcess::run({"--sim", "batch"}, QString("otp %1 --yes\notp %1\n").arg(path).toUtf8());
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.outText().split('\n');
    // The last output line is the second command's notice and the one before it is that command's
    // status line, so both belong to the preview, not to the write.
    QVERIFY2(lines.last().contains("preview only, nothing was written: the chip's one-time memory was written before, "
                                   "so --yes would not write it again"),
             qPrintable(run.outText()));
    QVERIFY2(lines.at(lines.size() - 2).contains("chip blank: no, it was written before"), qPrintable(run.outText()));
    // The hint to add --yes would mislead here, since --yes would not write.
    QVERIFY(!lines.last().contains("add --yes"));
}

void TestCliJobs::otpWithYesWritesImageAndCrc_data()
{
    QTest::addColumn<int>("size");
    // OtpCrcCoverage itself is the case where the CRC input gets no 0xFF padding at all.
    for (int size : {4, 5, 1024, OtpCrcCoverage})
        QTest::newRow(qPrintable(QString::number(size))) << size;
}

void TestCliJobs::otpWithYesWritesImageAndCrc()
{
    QFETCH(int, size);
    const QByteArray content = pattern(size, 9);
    const QString path = image(QString("otp%1.bin").arg(size), content);
    InProcessRun run({"--sim", "--json", "otp", path, "--yes"});
    QCOMPARE(run.exitCode, 0);
    const QJsonObject result = jsonObjects(run.outText).value(0);
    QCOMPARE(result.value("written").toBool(), true);
    // For size 4 this is 4 image bytes plus 8176 bytes of 0xFF; at full coverage the padding is
    // empty.
    const QByteArray covered = content + QByteArray(OtpCrcCoverage - size, char(0xFF));
    QCOMPARE(result.value("crc32").toString(), QString("0x%1").arg(crcMpeg2(covered), 8, 16, QChar('0')));
    QCOMPARE(toBytes(run.chip(0).otp(0, uint32_t(size))), content);
    // The CRC the job stored in the chip must equal the one computed here over the same span.
    QCOMPARE(run.chip(0).storedOtpCrc(), crcMpeg2(covered));
}

void TestCliJobs::otpThenCrcCheckInOneBatch()
{
    const QString path = image("otp-batch.bin", pattern(256, 4));
    // crc-check runs first, on a chip nothing has written yet.
    const CliRun run = CliProcess::run({"--sim", "--json", "batch"},
                                       QString("crc-check\notp %1 --yes\ncrc-check\n").arg(path).toUtf8());
    QCOMPARE(run.exitCode, 1);
    const QList<QJsonObject> lines = run.jsonLines();
    // A blank chip's CRC does not match: the batch stops there.
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0].value("pass").toBool(), false);

    // A separate run of the executable: this time the write comes first, and the check after it
    // passes.
    const CliRun written =
        CliProcess::run({"--sim", "--json", "batch"}, QString("otp %1 --yes\ncrc-check\n").arg(path).toUtf8());
    QCOMPARE(written.exitCode, 0);
    const QList<QJsonObject> results = written.jsonLines();
    QCOMPARE(results.size(), 2);
    // The second line is the check's own result, carrying its command name, done and pass.
    QCOMPARE(results[1].value("command").toString(), QString("crc-check"));
    QCOMPARE(results[1].value("done").toBool(), true);
    QCOMPARE(results[1].value("pass").toBool(), true);
}

void TestCliJobs::otpOnWrittenChipIsRefusedByTheJob()
{
    const QString path = image("otp-twice.bin", pattern(64, 5));
    // Both lines ask to write. The first succeeds; the job refuses the second because the one-time
    // memory is no longer blank, so the result is exit 1 rather than a preview.
    const CliRun twice =
        CliProcess::run({"--sim", "--json", "batch"}, QString("otp %1 --yes\notp %1 --yes\n").arg(path).toUtf8());
    QCOMPARE(twice.exitCode, 1);
    const QList<QJsonObject> lines = twice.jsonLines();
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[1].value("blank").toBool(), false);
    QVERIFY2(lines[1].value("error").toString().contains("the chip was written before and CRC check pass."),
             qPrintable(lines[1].value("error").toString()));
}

void TestCliJobs::badImageFiles_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("problem");
    // An empty name means no file is created and the run gets a path that does not exist; "."
    // stands for the working folder itself.
    QTest::newRow("missing") << "flash"
                             << "" << QByteArray() << "no such file";
    QTest::newRow("folder") << "flash"
                            << "." << QByteArray() << "not a regular file";
    QTest::newRow("empty") << "flash"
                           << "empty.bin" << QByteArray() << "empty";
    QTest::newRow("over flash size") << "flash"
                                     << "big.bin" << pattern(32769, 0) << "32769 bytes do not fit the 32768-byte flash";
    // OtpCrcCoverage + 1 = 8181 bytes, one past the largest image the one-time memory takes.
    QTest::newRow("otp reaches crc") << "otp"
                                     << "otpbig.bin" << pattern(OtpCrcCoverage + 1, 0)
                                     << "8181 bytes reach the CRC area at 0x1ff4";
    QTest::newRow("otp missing") << "otp"
                                 << "" << QByteArray() << "no such file";
}

void TestCliJobs::badImageFiles()
{
    QFETCH(QString, command);
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, problem);
    // A path never created, kept for the rows whose file is missing.
    QString path = dir.filePath("does-not-exist.bin");
    if (name == ".")
        path = dir.path();
    else if (!name.isEmpty())
        path = image(name, content);
    QStringList arguments{"--sim", command, path};
    // With --yes the otp rows run as writes rather than previews.
    if (command == "otp")
        arguments << "--yes";
    const CliRun run = CliProcess::run(arguments);
    // Every bad image is a usage error, exit 2, with the path and the reason on standard error.
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.errText().contains(QString("image file %1: %2").arg(path, problem)), qPrintable(run.errText()));
}

void TestCliJobs::jobExitCodes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // Exit codes: 0 done, 1 the job failed on the chip, 2 a usage error, 3 no adapter found, 4 the
    // chip stopped answering, was unplugged or ran out of time.
    QTest::newRow("ok") << QStringList{} << 0 << "";
    QTest::newRow("write fails") << QStringList{"--sim-fault", "write-fails-mid-job"} << 1 << "download flash fail.";
    QTest::newRow("power refused") << QStringList{"--sim-fault", "power-refused"} << 1 << "set VCC&VPP status fail.";
    QTest::newRow("unplugged mid-job") << QStringList{"--sim-fault", "unplug-mid-job"} << 4 << "unplugged";
    // --sim-latency 20 slows the simulated bridge so that a --timeout of 1 s is exceeded.
    QTest::newRow("time-out") << QStringList{"--sim-latency", "20", "--timeout", "1"} << 4 << "no result within 1 s";
    QTest::newRow("no answer") << QStringList{"--sim-fault", "no-answer"} << 4
                               << "Read chip id fail,Please check. (time-out: ";
    QTest::newRow("no adapter") << QStringList{"--sim-fault", "no-adapter"} << 3 << "no SPI bridge";
    QTest::newRow("not over usb") << QStringList{"--link", "usb"} << 2 << "SPI bridge only";
}

void TestCliJobs::jobExitCodes()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const QString path = image("exit.bin", pattern(8000, 2));
    const CliRun run = CliProcess::run(QStringList{"--sim"} + arguments + QStringList{"--json", "flash", path});
    // finished keeps a hung process from being read as an exit code.
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, exitCode);
    // The result is the last JSON line; anything printed before it is ignored.
    const QJsonObject result = run.jsonLines().value(run.jsonLines().size() - 1);
    QCOMPARE(result.value("exit").toInt(), exitCode);
    // Every string contains the empty string, so the ok row passes even with no error member,
    // which reads as an empty string.
    QVERIFY2(result.value("error").toString().contains(message), qPrintable(result.value("error").toString()));
}

void TestCliJobs::chipChecks_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("text");
    QTest::newRow("mbist pass") << QStringList{"mbist"} << 0 << "MBIST: pass";
    QTest::newRow("mbist fail") << QStringList{"--sim-fault", "mbist-fails", "mbist"} << 1 << "MBIST: fail";
    QTest::newRow("crc on a blank chip") << QStringList{"crc-check"} << 1 << "CRC check: fail; ";
    QTest::newRow("no answer") << QStringList{"--sim-fault", "no-answer", "mbist"} << 4
                               << "Read chip id fail,Please check. (time-out: ";
    // With --no-chip-check the chip id is not read, so the silent chip is first noticed when
    // setting the download mode.
    QTest::newRow("no answer, chip check skipped")
        << QStringList{"--sim-fault", "no-answer", "--no-chip-check", "mbist"} << 4
        << "Set download mode failed. (time-out: ";
}

void TestCliJobs::chipChecks()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, text);
    const CliRun run = CliProcess::run(QStringList{"--sim"} + arguments);
    QCOMPARE(run.exitCode, exitCode);
    // Success text is looked for on standard output, failure text on standard error.
    QVERIFY2((exitCode == 0 ? run.outText() : run.errText()).contains(text), qPrintable(run.outText() + run.errText()));
}

void TestCliJobs::jsonProgressSteps()
{
    const QString path = image("progress.bin", pattern(4000, 6));
    // --progress adds progress lines before the final result line.
    const CliRun run = CliProcess::run({"--sim", "--json", "--progress", "flash", path});
    QCOMPARE(run.exitCode, 0);
    const QList<QJsonObject> lines = run.jsonLines();
    QVERIFY(lines.size() > 3);
    int last = -1;
    // Every line but the last must carry a percentage that never falls; the loop leaves last at
    // the final one, which must be 100.
    for (int i = 0; i + 1 < lines.size(); ++i) {
        QVERIFY(lines[i].contains("progress"));
        const int percent = lines[i].value("progress").toInt();
        QVERIFY(percent >= last);
        last = percent;
    }
    QCOMPARE(last, 100);
    QCOMPARE(lines.last().value("command").toString(), QString("flash"));
    QCOMPARE(lines.last().value("ok").toBool(), true);

    // Without --progress only the result line is printed.
    const CliRun quiet = CliProcess::run({"--sim", "--json", "flash", path});
    QCOMPARE(quiet.jsonLines().size(), 1);
}

// Standard error on a pseudo-terminal gets the bar; on a pipe it does not.
void TestCliJobs::progressBarOnlyOnATerminal()
{
    // Small, so the bar's output fits the terminal's buffer until it is read.
    const QString path = image("bar.bin", pattern(1000, 8));
    int master = -1;
    int slave = -1;
    char name[256] = {};
    // openpty gives a terminal pair. The slave's name lets QProcess open it as the child's
    // standard error, so the program sees a terminal there.
    QVERIFY(openpty(&master, &slave, name, nullptr, nullptr) == 0);
    QProcess process;
    process.setStandardErrorFile(QString::fromLocal8Bit(name));
    process.start(CliProcess::program(), {"--sim", "flash", path});
    QVERIFY(process.waitForFinished(120000));
    QCOMPARE(process.exitCode(), 0);
    ::close(slave);
    // The slave was closed just before, so once the buffered output is read, read on the master
    // returns no more data and the loop ends instead of blocking.
    QByteArray terminal;
    char buffer[4096];
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
        terminal.append(buffer, int(n));
    ::close(master);
    // A carriage return before the bracket shows the bar being redrawn in place, and 100% shows it
    // reached the end; the result line itself goes to standard output.
    QVERIFY2(terminal.contains("\r[") && terminal.contains("100%"), terminal.constData());
    QVERIFY(QString::fromLocal8Bit(process.readAllStandardOutput()).contains("flash successful"));

    // Through CliProcess, standard error is a pipe, so no bar and no bracket at all may appear
    // there.
    const CliRun piped = CliProcess::run({"--sim", "flash", path});
    QCOMPARE(piped.exitCode, 0);
    QVERIFY2(!piped.err.contains('['), piped.err.constData());
}

void TestCliJobs::stagingFollowsNoLinkAndLeavesNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    // The rows end the job each way: success, refused power, a time-out, an otp write and a gang
    // flash over three bridges, so clean-up is checked on every ending.
    QTest::newRow("flash") << QStringList{"flash"} << 0;
    QTest::newRow("flash failing") << QStringList{"--sim-fault", "power-refused", "flash"} << 1;
    QTest::newRow("flash stopped") << QStringList{"--sim-latency", "20", "--timeout", "1", "flash"} << 4;
    QTest::newRow("otp") << QStringList{"otp", "--yes"} << 0;
    QTest::newRow("gang flash") << QStringList{"--sim-bridges", "3", "flash", "--all"} << 0;
}

// Links planted where copies used to go (a "temp" folder in the working
// folder that is a link, files in the cache's and the system's temp
// folders) are left alone, and no copy stays behind, whatever the end.
void TestCliJobs::stagingFollowsNoLinkAndLeavesNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    StagingFolders folders(scratch.path());
    QVERIFY(QDir().mkdir(scratch.filePath("tmp")));
    // TMPDIR points at the scratch folder's tmp for as long as systemTemp lives.
    EnvironmentOverride systemTemp("TMPDIR", QFile::encodeName(scratch.filePath("tmp")));
    const QByteArray victimContent("a file of the user's");
    const QString victim = scratch.filePath("victim.txt");
    QFile victimFile(victim);
    QVERIFY(victimFile.open(QIODevice::WriteOnly) && victimFile.write(victimContent) == victimContent.size());
    victimFile.close();
    const QString victimFolder = scratch.filePath("victim-folder");
    QVERIFY(QDir().mkdir(victimFolder));
    QVERIFY(QDir().mkdir(scratch.filePath("work")));
    // work/temp is a link to victim-folder, and work becomes the current folder for the run.
    QVERIFY(QFile::link(victimFolder, scratch.filePath("work/temp")));
    QStringList links;
    // Each of the two folders gets links named ~download.bin and ~download-0.bin to
    // ~download-2.bin, all pointing at victim.txt; links keeps every path for the checks after the
    // run.
    for (const QString &folder : {folders.cacheHome + "/tarnlink-cli/temp", scratch.filePath("tmp/tarnlink-temp")}) {
        QVERIFY(QDir().mkpath(folder));
        for (const char *name : {"~download.bin", "~download-0.bin", "~download-1.bin", "~download-2.bin"}) {
            links << folder + "/" + QString(name);
            QVERIFY(QFile::link(victim, links.last()));
        }
    }

    const QString path = image("staging.bin", pattern(6000, 11));
    // The executable inherits this current folder, which is set back to dir right after.
    QDir::setCurrent(scratch.filePath("work"));
    const CliRun run = CliProcess::run(QStringList{"--sim", "--json"} + arguments + QStringList{path});
    QDir::setCurrent(dir.path());

    QCOMPARE(run.exitCode, exitCode);
    for (const QJsonObject &result : run.jsonLines())
        QCOMPARE(result.value("ok").toBool(), exitCode == 0);
    // Each planted link still points where it did. After that, victim-folder must hold nothing,
    // victim.txt must keep its bytes, and leftovers() must list no staged copy.
    for (const QString &link : links)
        QCOMPARE(QFileInfo(link).symLinkTarget(), victim);
    QCOMPARE(QFileInfo(scratch.filePath("work/temp")).symLinkTarget(), victimFolder);
    QCOMPARE(QDir(victimFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    QVERIFY(victimFile.open(QIODevice::ReadOnly));
    QCOMPARE(victimFile.readAll(), victimContent);
    QCOMPARE(folders.leftovers(), QStringList());
}

// Another file put at the staged name, and the user's image rewritten,
// while the job streams: the chip still gets the image as it was staged.
void TestCliJobs::swappedStagedFileDoesNotReachChip()
{
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    StagingFolders folders(scratch.path());
    // 32768 bytes, the full flash, so the job streams long enough for the watcher to act.
    const QByteArray content = pattern(32768, 12);
    const QString path = image("swapped.bin", content);
    // Replacement bytes, all 'A', the same size as the image.
    const QByteArray foreign(content.size(), 'A');

    std::atomic<bool> watching{true};
    std::atomic<bool> swapped{false};
    // Polls every millisecond for a staged file. On the first one seen, it writes the foreign
    // bytes beside it, renames them over the staged name and overwrites the user's image. swapped
    // is true only if every step worked; the thread then returns, or stops once watching goes
    // false.
    std::thread watcher([&] {
        while (watching && !swapped) {
            const QStringList staged = folders.stagedFiles();
            if (staged.isEmpty()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            QFile replacement(staged.first() + ".new");
            QFile original(path);
            swapped = replacement.open(QIODevice::WriteOnly) && replacement.write(foreign) == foreign.size()
                      && replacement.flush()
                      && std::rename(QFile::encodeName(replacement.fileName()).constData(),
                                     QFile::encodeName(staged.first()).constData())
                             == 0
                      && original.open(QIODevice::WriteOnly) && original.write(foreign) == foreign.size();
            return;
        }
    });
    // --sim-latency 3 slows the simulated job so the swap happens while it streams.
    InProcessRun run({"--sim", "--sim-latency", "3", "--json", "flash", path});
    // Stops the watcher in case it never saw a staged file, and joins it before any check reads
    // swapped.
    watching = false;
    watcher.join();

    // Without a real swap, the byte comparison below would prove nothing.
    QVERIFY(swapped);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(toBytes(run.chip(0).memory(0, uint32_t(content.size()))), content);
    QCOMPARE(folders.leftovers(), QStringList());
}

QTEST_GUILESS_MAIN(TestCliJobs)
#include "tst_clijobs.moc"

// SPDX-License-Identifier: Apache-2.0
// Ctrl-C and SIGTERM in the middle of a flash job: the real tarnlink-cli
// process on the simulated bench, its progress read to know the job runs,
// and its trace read back to see what reached the bridge after the signal.
#include "CliCapture.h"
#include "CliProcess.h"
#include "support/WorkingFolder.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <csignal>

namespace {
constexpr int LimitMs = 120000;
constexpr int ImageSize = 30000;
constexpr int BlockData = 63;
constexpr char DownloadDataReport = 0x0B;
// Power packets of the flash job's end: result "failed", then supply idle.
const QByteArray PowerResultFailed = QByteArray::fromHex("030202000c");
const QByteArray PowerIdle = QByteArray::fromHex("030003000c");

int indexAfter(const QList<QByteArray> &reports, const QByteArray &start, int from)
{
    for (int i = from + 1; i < reports.size(); ++i) {
        if (reports[i].startsWith(start))
            return i;
    }
    return -1;
}

// Reads progress lines until one reaches `percent`; false when the process
// ended or said nothing for the whole limit.
bool waitForProgress(QProcess &process, int percent)
{
    process.setReadChannel(QProcess::StandardOutput);
    for (;;) {
        while (process.canReadLine()) {
            const QJsonObject line = QJsonDocument::fromJson(process.readLine()).object();
            if (line.value("progress").toInt(-1) >= percent)
                return true;
        }
        if (!process.waitForReadyRead(LimitMs))
            return false;
    }
}

bool waitForError(QProcess &process, const QByteArray &text)
{
    process.setReadChannel(QProcess::StandardError);
    QByteArray seen;
    while (!seen.contains(text)) {
        if (!process.waitForReadyRead(LimitMs))
            return false;
        seen += process.readAllStandardError();
    }
    process.setReadChannel(QProcess::StandardOutput);
    return true;
}
} // namespace

class TestCliSignals : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void signalStopsTheJobThroughItsEnd_data();
    void signalStopsTheJobThroughItsEnd();
    void secondSignalEndsAtOnce();

private:
    void startFlash(QProcess &process, int latencyMs, const QString &trace);

    WorkingFolder dir;
    QString image;
};

void TestCliSignals::initTestCase()
{
    QVERIFY(dir.isValid());
    image = dir.filePath("signal.bin");
    QFile file(image);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QByteArray content(ImageSize, '\0');
    for (int i = 0; i < ImageSize; ++i)
        content[i] = char(i * 7 % 253);
    file.write(content);
}

void TestCliSignals::startFlash(QProcess &process, int latencyMs, const QString &trace)
{
    process.start(CliProcess::program(), {"--sim", "--sim-latency", QString::number(latencyMs), "--trace", trace,
                                          "--json", "--progress", "flash", image});
    QVERIFY(process.waitForStarted(LimitMs));
}

void TestCliSignals::signalStopsTheJobThroughItsEnd_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("name");
    QTest::newRow("SIGINT") << int(SIGINT) << 130 << "SIGINT";
    QTest::newRow("SIGTERM") << int(SIGTERM) << 143 << "SIGTERM";
}

void TestCliSignals::signalStopsTheJobThroughItsEnd()
{
    QFETCH(int, signalNumber);
    QFETCH(int, exitCode);
    QFETCH(QString, name);
    const QString trace = dir.filePath(name + ".pcap");
    QProcess process;
    startFlash(process, 20, trace);
    // Past the job's first steps: the image is streaming.
    QVERIFY(waitForProgress(process, 10));
    QCOMPARE(::kill(pid_t(process.processId()), signalNumber), 0);
    QVERIFY(process.waitForFinished(LimitMs));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);

    QJsonObject result;
    while (process.canReadLine()) {
        const QJsonObject line = QJsonDocument::fromJson(process.readLine()).object();
        if (line.contains("command"))
            result = line;
    }
    QCOMPARE(result.value("exit").toInt(), exitCode);
    QCOMPARE(result.value("interrupted").toString(), name);
    QVERIFY2(result.value("error").toString().startsWith(QString("interrupted by %1; the job was stopped").arg(name)),
             qPrintable(result.value("error").toString()));
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
    QVERIFY2(errors.contains(QString("%1: stopping the job at its next step").arg(name)), qPrintable(errors));

    const CliCapture capture = CliCapture::load(trace);
    QVERIFY(capture.read);
    int lastData = -1;
    int dataReports = 0;
    for (int i = 0; i < capture.out.size(); ++i) {
        if (capture.out[i].startsWith(DownloadDataReport)) {
            lastData = i;
            ++dataReports;
        }
    }
    QVERIFY(dataReports > 0);
    QVERIFY2(dataReports < (ImageSize + BlockData - 1) / BlockData, qPrintable(QString::number(dataReports)));
    const int powerResult = indexAfter(capture.out, PowerResultFailed, lastData);
    QVERIFY(powerResult > lastData);
    QVERIFY(indexAfter(capture.out, PowerIdle, powerResult) > powerResult);
}

// The second signal does not wait for the job's end sequence.
void TestCliSignals::secondSignalEndsAtOnce()
{
    QProcess process;
    // Each report takes 450 ms (the bridge's reads allow 500): the stopping
    // job's block and two end packets take more than a second.
    startFlash(process, 450, dir.filePath("twice.pcap"));
    QVERIFY(waitForProgress(process, 6));
    QCOMPARE(::kill(pid_t(process.processId()), SIGINT), 0);
    QVERIFY(waitForError(process, "SIGINT: stopping the job"));
    QCOMPARE(::kill(pid_t(process.processId()), SIGINT), 0);
    QVERIFY(process.waitForFinished(LimitMs));
    QCOMPARE(process.exitStatus(), QProcess::CrashExit);
    QVERIFY(!process.readAllStandardOutput().contains("\"command\""));
}

QTEST_GUILESS_MAIN(TestCliSignals)
#include "tst_clisignals.moc"

// SPDX-License-Identifier: Apache-2.0
// "rf continuous" through the real tarnlink-cli executable on the simulated
// USB adapter: the summary, JSON and CSV, the start bytes the options give,
// Ctrl-C with its stop command, the simulated package faults' figures, and
// the refusals and exit codes.
#include "CliCapture.h"
#include "CliProcess.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

class TestCliContinuous : public QObject
{
    Q_OBJECT

private slots:
    void summaryJsonAndCsv();
    void optionsMakeTheStartCommand();
    void lostPacketsGiveTheirRate();
    void packageFaultsGiveTheirFigures_data();
    void packageFaultsGiveTheirFigures();
    void ctrlCStopsTheTest();
    void refusalsAndFailures_data();
    void refusalsAndFailures();

private:
    // Holds the CSV and trace files the slots write; QTemporaryDir removes the folder and its
    // contents when the test object is destroyed, so captures from one run never reach the next.
    QTemporaryDir dir;
};

namespace {
// This is the wait limit for the interrupted run's start, for each read and for its end; that run
// asks for 600 seconds, so only the signal can end it inside this limit.
constexpr int LimitMs = 60000;
// This is the first byte of every command report, and commandReports keeps only the reports that
// begin with it.
constexpr char UsbReportId = 6;
// The casts keep the codes as char so they compare directly with QByteArray elements; where char
// is signed, an int 0xC1 would never equal the element.
constexpr char CmdStartSend = char(0xC1);
constexpr char CmdStartReceive = char(0xC2);
constexpr char CmdStop = char(0xC3);

// Command reports [6, cmd, sequence, len, data...] of one command code.
QList<QByteArray> commandReports(const CliCapture &capture, char cmd)
{
    // Reports are kept in capture order, so index 0 is the first report of that code that was
    // written.
    QList<QByteArray> reports;
    for (const QByteArray &report : capture.out) {
        // More than four bytes means the four header bytes plus at least one data byte, so
        // commandData never works on a bare header.
        if (report.size() > 4 && report[0] == UsbReportId && report[1] == cmd)
            reports << report;
    }
    return reports;
}

QByteArray commandData(const QByteArray &report)
{
    // Byte 3 gives the data length. The uint8_t cast reads a length byte of 0x80 as 128 rather
    // than as a negative char, and mid stops at the end of the report.
    return report.mid(4, uint8_t(report.at(3)));
}
} // namespace

void TestCliContinuous::summaryJsonAndCsv()
{
    const QString csv = dir.filePath("run.csv");
    // --json puts the summary on the first JSON line of standard output, and --csv writes the
    // per-update rows and then a figure table to the file.
    const CliRun run =
        CliProcess::run({"--sim", "--link", "usb", "--json", "rf", "continuous", "--duration", "1", "--csv", csv});
    QCOMPARE(run.exitCode, 0);
    const QJsonObject result = run.jsonLines().value(0);
    QCOMPARE(result.value("command").toString(), QString("rf continuous"));
    QCOMPARE(result.value("direction").toString(), QString("send"));
    // With no --times, expected is 50, the same figure the "stop" row gets from --times 5; send is
    // the direction given when none is named.
    QCOMPARE(result.value("expected").toInt(), 50);
    const int received = result.value("received").toInt();
    QVERIFY(received > 0);
    // Without a fault, every received number is in order and none is missing, so perPercent is
    // exactly 0.
    QCOMPARE(result.value("inOrder").toInt(), received);
    QCOMPARE(result.value("missing").toInt(), 0);
    QCOMPARE(result.value("perPercent").toDouble(), 0.0);
    QVERIFY(result.value("elapsedSeconds").toDouble() >= 1.0);
    QCOMPARE(result.value("csv").toString(), csv);

    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file's lines end in \r\n, so splitting on '\n' leaves a \r at the end of each line, and
    // every comparison includes it.
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.first(), QByteArray("time_s,received,missing,packets_per_s,per_percent\r"));
    // A line holding only \r separates the update rows from the figure,value table; its index
    // counts the header plus the update rows, so 3 means two updates.
    const int blank = lines.indexOf("\r");
    // One second at ten updates a second at most.
    QVERIFY2(blank >= 3 && blank <= 12, qPrintable(QString::number(blank)));
    QCOMPARE(lines.value(blank + 1), QByteArray("figure,value\r"));
    // The CSV's received figure must equal the JSON figure from the same run.
    QVERIFY(lines.contains("received," + QByteArray::number(received) + "\r"));
    QVERIFY(lines.contains("missing,0\r"));

    // Without --json, the same run prints a plain text summary line instead.
    const CliRun plain = CliProcess::run({"--sim", "--link", "usb", "rf", "continuous", "--duration", "1"});
    QCOMPARE(plain.exitCode, 0);
    QVERIFY2(plain.outText().startsWith("Continuous test summary: Expected 50, Received "),
             qPrintable(plain.outText()));
}

void TestCliContinuous::optionsMakeTheStartCommand()
{
    const QString trace = dir.filePath("options.pcap");
    // Every option is given so that the start command's data bytes can be compared as a whole;
    // --trace records each report written to the adapter.
    const CliRun run =
        CliProcess::run({"--sim", "--link",       "usb",           "--trace",       trace,          "rf", "continuous",
                         "recv",  "--no-ack",     "--ack-payload", "--dynamic-len", "--write-pipe", "0",  "--length",
                         "256",   "--support256", "--delay",       "300",           "--times",      "12", "--duration",
                         "1"});
    QCOMPARE(run.exitCode, 0);
    // Expected is times × 10, so --times 12 gives 120.
    QVERIFY(run.outText().contains("Expected 120,"));
    const CliCapture capture = CliCapture::load(trace);
    QVERIFY(capture.read);
    // The recv direction writes only the receive start and never the send start.
    QVERIFY(commandReports(capture, CmdStartSend).isEmpty());
    const QList<QByteArray> starts = commandReports(capture, CmdStartReceive);
    QCOMPARE(starts.size(), 1);
    // These are the exact data bytes the options above encode; changing any option or its encoding
    // changes this string.
    QCOMPARE(commandData(starts[0]), QByteArray::fromHex("f1ffb00d002c0c"));
    // Exactly one stop is written when the duration ends.
    QCOMPARE(commandReports(capture, CmdStop).size(), 1);
}

void TestCliContinuous::lostPacketsGiveTheirRate()
{
    // A rate within 0.2 points needs some 500 numbers passed: three seconds
    // of the simulated adapter's report every 4 ms.
    const CliRun run = CliProcess::run({"--sim", "--link", "usb", "--sim-fault", "rf-packets-lost", "--json", "rf",
                                        "continuous", "--times", "0", "--duration", "3"});
    QCOMPARE(run.exitCode, 0);
    const QJsonObject result = run.jsonLines().value(0);
    const int received = result.value("received").toInt();
    const int missing = result.value("missing").toInt();
    // More than 100 received keeps the one-in-ten check below clear of rounding: for example, 450
    // received and 50 missing gives 500 / 10 = 50, a difference of 0.
    QVERIFY(received > 100);
    // Every 10th number left out: 1 in 10 of the numbers passed.
    QVERIFY2(qAbs(missing - (received + missing) / 10) <= 1, qPrintable(QString("%1 %2").arg(received).arg(missing)));
    QCOMPARE(result.value("expected").toInt(), 0);
    // With --times 0, expected is 0, yet perPercent is still the share of missing among the
    // numbers passed: 50 of 500 gives 10.
    QVERIFY(qAbs(result.value("perPercent").toDouble() - 10.0) < 0.2);
}

void TestCliContinuous::packageFaultsGiveTheirFigures_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("times");
    QTest::addColumn<QJsonObject>("exact");
    // The figure that is one in ten of the positions passed, give or take the
    // one the stop cut through ("" for none).
    QTest::addColumn<QString>("everyTenth");

    QTest::newRow("burst lost") << "rf-packets-burst-lost"
                                << "0" << QJsonObject{{"missing", 20}, {"duplicated", 0}, {"outOfOrder", 0}} << "";
    QTest::newRow("duplicated") << "rf-packets-duplicated"
                                << "0" << QJsonObject{{"missing", 0}, {"outOfOrder", 0}} << "duplicated";
    QTest::newRow("reordered") << "rf-packets-reordered"
                               << "0" << QJsonObject{{"duplicated", 0}} << "outOfOrder";
    // 30 sent of the 50 that Times 5 asks for.
    QTest::newRow("stop")
        << "rf-packets-stop"
        << "5"
        << QJsonObject{{"expected", 50}, {"received", 30}, {"inOrder", 30}, {"missing", 20}, {"perPercent", 40.0}}
        << "";
}

void TestCliContinuous::packageFaultsGiveTheirFigures()
{
    QFETCH(QString, fault);
    QFETCH(QString, times);
    QFETCH(QJsonObject, exact);
    QFETCH(QString, everyTenth);
    // Each row runs for one second under its fault. Only the keys listed in exact are compared, as
    // JSON values, so a row leaves out the figures that vary with timing.
    const CliRun run = CliProcess::run({"--sim", "--link", "usb", "--sim-fault", fault, "--json", "rf", "continuous",
                                        "--times", times, "--duration", "1"});
    QCOMPARE(run.exitCode, 0);
    const QJsonObject result = run.jsonLines().value(0);
    const QString figures = QJsonDocument(result).toJson(QJsonDocument::Compact);
    // At least 30 received, the count the stop fault leaves, shows that every row carried traffic.
    QVERIFY2(result.value("received").toInt() >= 30, qPrintable(figures));
    for (auto it = exact.begin(); it != exact.end(); ++it)
        QVERIFY2(result.value(it.key()) == it.value(), qPrintable(it.key() + " in " + figures));
    if (everyTenth.isEmpty())
        return;
    // The positions passed are the numbers seen in order and out of order plus those never seen.
    // For example, 380 + 40 + 0 gives 420, so the checked figure must be 42, give or take one.
    const int passed =
        result.value("inOrder").toInt() + result.value("outOfOrder").toInt() + result.value("missing").toInt();
    QVERIFY2(result.value(everyTenth).toInt() > 0, qPrintable(figures));
    QVERIFY2(qAbs(result.value(everyTenth).toInt() - passed / 10) <= 1, qPrintable(figures));
    // The duplicate and reorder faults may leave at most the one number the stop cut through as
    // missing.
    QVERIFY2(result.value("missing").toInt() <= 1, qPrintable(figures));
}

void TestCliContinuous::ctrlCStopsTheTest()
{
    const QString trace = dir.filePath("interrupted.pcap");
    // The tool is started directly rather than through CliProcess::run, so the test can signal it
    // while it runs.
    QProcess process;
    process.start(CliProcess::program(), {"--sim", "--link", "usb", "--trace", trace, "--json", "--progress", "rf",
                                          "continuous", "--duration", "600"});
    QVERIFY(process.waitForStarted(LimitMs));
    // A progress line: the test runs and has counted.
    process.setReadChannel(QProcess::StandardOutput);
    bool counting = false;
    while (!counting) {
        // A line may already be buffered from an earlier read, so the test waits only when none
        // is.
        QVERIFY(process.canReadLine() || process.waitForReadyRead(LimitMs));
        while (process.canReadLine())
            counting = QJsonDocument::fromJson(process.readLine()).object().contains("progress");
    }
    // POSIX kill sends the same signal that Ctrl-C sends from a terminal.
    QCOMPARE(::kill(pid_t(process.processId()), SIGINT), 0);
    QVERIFY(process.waitForFinished(LimitMs));
    // 130 is 128 plus SIGINT's number 2, the shell's figure for a signal ending a process; the
    // tool still writes its summary before returning it.
    QCOMPARE(process.exitCode(), 130);

    QJsonObject result;
    // What stays buffered after the end is the progress lines and the summary, and the summary is
    // the one line that has a command key.
    while (process.canReadLine()) {
        const QJsonObject line = QJsonDocument::fromJson(process.readLine()).object();
        if (line.contains("command"))
            result = line;
    }
    QCOMPARE(result.value("interrupted").toString(), QString("SIGINT"));
    QVERIFY(result.value("received").toInt() > 0);
    QVERIFY2(result.value("error").toString().startsWith(
                 "interrupted by SIGINT; the test was stopped. Continuous test summary: Expected 50, Received "),
             qPrintable(result.value("error").toString()));
    const CliCapture capture = CliCapture::load(trace);
    QVERIFY(capture.read);
    // One send start and exactly one stop show that the interruption writes the stop command once.
    QCOMPARE(commandReports(capture, CmdStartSend).size(), 1);
    const QList<QByteArray> stops = commandReports(capture, CmdStop);
    QCOMPARE(stops.size(), 1);
    QCOMPARE(commandData(stops[0]), QByteArray::fromHex("ff"));
}

void TestCliContinuous::refusalsAndFailures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("starts"); // start commands written to the adapter

    const QStringList usb{"--link", "usb"};
    // Every exit-2 row is refused before any start command is written; the two fault rows reach
    // the adapter once and fail with 1.
    QTest::newRow("no duration") << usb + QStringList{"rf", "continuous"} << 2 << "--duration SECONDS is needed" << 0;
    // Without --link usb, the run is refused before it touches the adapter.
    QTest::newRow("over the SPI bridge") << QStringList{"rf", "continuous", "--duration", "1"} << 2
                                         << "the continuous test needs the USB adapter: use --link usb" << 0;
    QTest::newRow("length 33") << usb + QStringList{"rf", "continuous", "--length", "33", "--duration", "1"} << 2
                               << "Max length is 32" << 0;
    QTest::newRow("length 257 with support256")
        << usb + QStringList{"rf", "continuous", "--support256", "--length", "257", "--duration", "1"} << 2
        << "Max length is 256" << 0;
    // Only the option's prefix is checked here; the rest of that message is not fixed by this row.
    QTest::newRow("write pipe 6") << usb + QStringList{"rf", "continuous", "--write-pipe", "6", "--duration", "1"} << 2
                                  << "--write-pipe: " << 0;
    QTest::newRow("direction") << usb + QStringList{"rf", "continuous", "sideways", "--duration", "1"} << 2
                               << "direction \"sideways\" is not send or recv" << 0;
    QTest::newRow("csv without a file") << usb + QStringList{"rf", "continuous", "--duration", "1", "--csv"} << 2
                                        << "--csv needs a FILE" << 0;
    // After recv, "x" has no place when --csv is absent, so it is refused.
    QTest::newRow("a second argument without --csv")
        << usb + QStringList{"rf", "continuous", "recv", "x", "--duration", "1"} << 2 << "unexpected argument \"x\""
        << 0;
    QTest::newRow("start refused") << usb + QStringList{"--sim-fault", "rf-start-refused", "rf",
                                                        "continuous",  "--duration",       "1"}
                                   << 1 << "Start test fail." << 1;
    // A refused stop still ends its error text with the summary of what was counted.
    QTest::newRow("stop refused") << usb + QStringList{"--sim-fault", "rf-stop-refused", "rf",
                                                       "continuous",  "--duration",      "1"}
                                  << 1 << "Stop test fail. Continuous test summary: Expected 50, Received " << 1;
}

void TestCliContinuous::refusalsAndFailures()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, error);
    QFETCH(int, starts);
    // The data tag names the trace file, with spaces made into hyphens: "start refused" becomes
    // "start-refused.pcap".
    const QString trace = dir.filePath(QString(QTest::currentDataTag()).replace(' ', '-') + ".pcap");
    const CliRun run = CliProcess::run(QStringList{"--sim", "--trace", trace} + arguments);
    QCOMPARE(run.exitCode, exitCode);
    // The check uses contains, so rows holding only a message prefix still match longer texts.
    QVERIFY2(run.errText().contains(error), qPrintable(run.errText()));
    const CliCapture capture = CliCapture::load(trace);
    // A trace that cannot be loaded is accepted only for rows that expect no start command.
    if (capture.read)
        QCOMPARE(commandReports(capture, CmdStartSend).size(), starts);
    else
        QCOMPARE(starts, 0);
}

QTEST_GUILESS_MAIN(TestCliContinuous)
#include "tst_clicontinuous.moc"

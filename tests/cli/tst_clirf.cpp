// SPDX-License-Identifier: Apache-2.0
// RF procedures in a batch with register commands, through the real
// tarnlink-cli executable on the simulated bench.
#include "CliProcess.h"

#include <QtTest>

class TestCliRf : public QObject
{
    Q_OBJECT

private slots:
    void batchMixingRegistersAndRf();
    void batchStopsAtAFailingRfLine();
    void rfResults_data();
    void rfResults();
};

// Registers, the BER procedure and register reads over one connection.
void TestCliRf::batchMixingRegistersAndRf()
{
    // The debug category makes the CLI log each link open on standard error. The last check counts
    // those lines to show the whole batch used one usb connection.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_LOGGING_RULES", "tarnlink.cli.debug=true");
    const CliRun run = CliProcess::run({"--sim", "--link", "usb", "--json", "batch"},
                                       "# BER on a fresh chip\n"
                                       "reg write dig 0x30 0x42\n"
                                       "rf ber\n"
                                       "reg read dig 0x30\n"
                                       "rf kmod 1M\n"
                                       "reg read dig 0x5b\n",
                                       environment);
    QCOMPARE(run.exitCode, 0);
    const QList<QJsonObject> lines = run.jsonLines();
    // The "#" line gives no result line, so the five commands give five lines, in input order.
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines[1].value("command").toString(), QString("rf ber"));
    QVERIFY(lines[1].value("total").toDouble() > 0);
    QVERIFY(lines[1].contains("berPercent"));
    // The read after rf ber still returns 0x42, so the BER run left dig 0x30 as written.
    QCOMPARE(lines[2].value("hex").toString(), QString("0x42"));
    QCOMPARE(lines[3].value("rate").toString(), QString("1M"));
    // The calibration stores its code's low byte in 0x5b.
    QCOMPARE(lines[4].value("value").toInt(), lines[3].value("code").toInt() & 0xFF);
    QCOMPARE(run.errText().count("link \"usb\" open:"), 1);
}

void TestCliRf::batchStopsAtAFailingRfLine()
{
    const CliRun run =
        CliProcess::run({"--sim", "--link", "usb", "batch"}, "reg write dig 0x30 1\nrf kmod 9M\nreg read dig 0x30\n");
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.outText(), QString("ok"));
    const QStringList errors = run.errorLines();
    // Exactly one error line, prefixed with the input line where the batch stopped.
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].startsWith("tarnlink-cli: standard input line 2: ")
                 && errors[0].contains("rate \"9M\" is not 2M, 1M or 250K"),
             qPrintable(errors[0]));
}

void TestCliRf::rfResults_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("text");
    QTest::newRow("ber over spi") << QStringList{"rf", "ber"} << 0 << "Read BER--Total count=";
    QTest::newRow("ber over usb") << QStringList{"--link", "usb", "rf", "ber"} << 0 << "Read BER--Total count=";
    // The rate is accepted in lower case ("2m") and reported as 2M.
    QTest::newRow("kmod 2M over usb") << QStringList{"--link", "usb", "rf", "kmod", "2m"} << 0
                                      << "KMOD calibration 2M OK";
    QTest::newRow("kmod 250K over uart") << QStringList{"--link", "uart", "rf", "kmod", "250K"} << 0
                                         << "KMOD calibration 250K OK";
    // kmod needs 32-bit reads, so it is refused with exit 2 over the default SPI bridge, while BER
    // runs over SPI.
    QTest::newRow("kmod needs 32-bit reads")
        << QStringList{"rf", "kmod", "1M"} << 2 << "needs 32-bit register reads, which the SPI bridge does not have";
    // Without answers the chip-id check fails first. --no-chip-check in the next row lets the run
    // reach the BER read, which then fails, also with exit 4.
    QTest::newRow("ber without answers") << QStringList{"--sim-fault", "no-answer", "rf", "ber"} << 4
                                         << "Read chip id fail,Please check. (time-out: ";
    QTest::newRow("ber without answers, chip check skipped")
        << QStringList{"--sim-fault", "no-answer", "--no-chip-check", "rf", "ber"} << 4 << "Read BER fail.";
    QTest::newRow("ber result line")
        << QStringList{"rf", "ber"} << 0
        << "BER result: total count 100000, error count 37, BER 0.037%, pass: both counters read and counting stopped.";
    QTest::newRow("ber result line of a failure")
        << QStringList{"--sim-fault", "no-answer", "--no-chip-check", "rf", "ber"} << 4
        << "BER result: total count not read, error count not read, fail: ";
    // Code 0x12c is split in two: 0x12c >> 8 = 1 goes to bit 0 of 0x5a, and the low byte 0x12c &
    // 0xff = 0x2c goes to 0x5b.
    QTest::newRow("kmod result line") << QStringList{"--link", "usb", "rf", "kmod", "2M"} << 0
                                      << "KMOD 2M result: count 512, code 0x12c written (0x5a bit 0 = 1, 0x5b = 0x2c), "
                                         "pass.";
}

void TestCliRf::rfResults()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, text);
    SKIP_SIMULATED_UART(arguments);
    // Every row runs on the simulated bench; --sim is added here, not in the table.
    const CliRun run = CliProcess::run(QStringList{"--sim"} + arguments);
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, exitCode);
    // Success rows search standard output and failure rows standard error; both streams are
    // printed when the check fails.
    QVERIFY2((exitCode == 0 ? run.outText() : run.errText()).contains(text), qPrintable(run.outText() + run.errText()));
}

QTEST_GUILESS_MAIN(TestCliRf)
#include "tst_clirf.moc"

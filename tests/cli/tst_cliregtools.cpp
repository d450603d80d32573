// SPDX-License-Identifier: Apache-2.0
// reg diff, reg export and reg watch through tarnlink-cli on the simulated
// bench: what they print, the files they write and their exit codes. The
// watch runs in this process, so the test can change the simulated chip
// while it polls.
#include "CliProcess.h"
#include "support/WorkingFolder.h"

#include "cli/CliApp.h"
#include "cli/CliSimulation.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QtTest>

#include <cstdio>

namespace {
// Register type number of the dig registers, as the watch's type error lists them (1/sfr, 2/dig,
// 3/ana); the watch test passes it to setReg8 to change dig 0x11 on the simulated chip.
constexpr int DigType = 2;

// Returns everything written to the stream since it was opened, not only new output: pending
// writes are flushed, then the file is read again from its start. While the watch runs, the timer
// uses it only to tell empty from non-empty; afterwards it yields the whole output.
QString readAll(FILE *file)
{
    fflush(file);
    rewind(file);
    QByteArray bytes;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, int(n));
    return QString::fromLocal8Bit(bytes);
}
} // namespace

// Each data-driven slot pairs a _data table of argument lists, exit codes and expected texts with
// a body that runs tarnlink-cli once per row; the watch test alone runs CliApp inside this
// process.
class TestCliRegTools : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void diffExitCodes_data();
    void diffExitCodes();
    void diffChipAgainstDumpAfterAWrite();
    void diffOfTwoDumpsAsJson();
    void exportValues_data();
    void exportValues();
    void exportJsonToStandardOutput();
    void exportRefusals_data();
    void exportRefusals();
    void watchPrintsAChangeOfTheChip();
    void watchExitCodes_data();
    void watchExitCodes();

private:
    QString file(const QString &name, const QByteArray &content);
    QByteArray contentOf(const QString &path) const;

    // Scratch folder holding the dump files written by the tests and the export target out.h.
    WorkingFolder dir;
    // Dump naming CTRL, GAIN and TRIM, all 0x00, which matches the simulated chip's start state
    // for the dig definition.
    QString zeros;
    // Dump naming only ctrl = 0x03 and GAIN = 0x34. The expected diffs show the lower-case name
    // matched to CTRL, and TRIM, which it does not name, is reported as "(not named)" in a
    // two-dump diff.
    QString gain34;
};

// Runs once before every slot, so every row of every table shares these two dumps.
void TestCliRegTools::initTestCase()
{
    QVERIFY(dir.isValid());
    zeros = file("zeros.txt", "CTRL,00\nGAIN,00\nTRIM,00\n");
    gain34 = file("gain34.txt", "ctrl,03\nGAIN,34\n");
}

// Writes content into the scratch folder and returns its path. The path comes back even if the
// open failed, so such a failure only surfaces through the run that reads the file.
QString TestCliRegTools::file(const QString &name, const QByteArray &content)
{
    const QString path = dir.filePath(name);
    QFile out(path);
    if (out.open(QIODevice::WriteOnly))
        out.write(content);
    return path;
}

// "<missing>" instead of an empty array, so a missing export file fails exportValues with a
// listing that names that state.
QByteArray TestCliRegTools::contentOf(const QString &path) const
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
}

// The simulated chip starts with every register 0.
void TestCliRegTools::diffExitCodes_data()
{
    // Exit codes the rows pin: 0 no differences, 1 differences found, 2 refused arguments or
    // input, 3 no bridge, 4 chip gave no answer. Rows without --sim compare two dumps and open no
    // link.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output"); // on standard output, or for failures on standard error
    const QString dig = CliProcess::fixture("cli_dig.ini");
    const QString ana = CliProcess::fixture("cli_ana.ini");
    const QString anaZeros = file("ana-zeros.txt", "PLL,00000000\nBIAS,00000000\n");
    const QString nothing = file("nothing.txt", "OTHER,1\n");
    const QString badValue = file("bad-value.txt", "GAIN,zz\n");
    QTest::newRow("chip equals dump") << QStringList{"--sim", "reg", "diff", dig, zeros} << 0
                                      << "no differences between chip and " + zeros + " (3 registers)";
    // CTRL 0x03 splits into EN [0] = 0x03 & 1 = 1 and MODE [7:1] = 0x03 >> 1 = 1. TRIM, which
    // gain34 does not name, is not listed against the chip, whereas the two-dump row below reports
    // it as not named.
    QTest::newRow("chip differs") << QStringList{"--sim", "reg", "diff", dig, gain34} << 1
                                  << "CTRL 0x10: chip 0x00, " + gain34
                                         + " 0x03\n  EN [0]: 0x00, 0x01\n"
                                           "  MODE [7:1]: 0x00, 0x01\nGAIN 0x11: chip 0x00, "
                                         + gain34 + " 0x34\n  GAIN [7:0]: 0x00, 0x34";
    QTest::newRow("dumps equal") << QStringList{"reg", "diff", dig, zeros, zeros} << 0
                                 << QString("no differences between %1 and %1 (3 registers)").arg(zeros);
    QTest::newRow("dumps differ, one register in one only")
        << QStringList{"reg", "diff", dig, zeros, gain34} << 1
        << QString("CTRL 0x10: %1 0x00, %2 0x03\n  EN [0]: 0x00, 0x01\n  MODE [7:1]: 0x00, 0x01\n"
                   "GAIN 0x11: %1 0x00, %2 0x34\n  GAIN [7:0]: 0x00, 0x34\nTRIM 0x20: %1 0x00, %2 (not named)")
               .arg(zeros, gain34);
    // The ana definition has 32-bit registers: the chip can be diffed over usb, the same diff over
    // the default SPI bridge is refused with exit 2, and two ana dumps need no chip at all.
    QTest::newRow("32-bit chip over usb") << QStringList{"--sim", "--link", "usb", "reg", "diff", ana, anaZeros} << 0
                                          << "no differences between chip and " + anaZeros + " (2 registers)";
    QTest::newRow("32-bit dumps over spi need no chip")
        << QStringList{"reg", "diff", ana, anaZeros, anaZeros} << 0
        << QString("no differences between %1 and %1 (2 registers)").arg(anaZeros);
    QTest::newRow("32-bit chip over spi is refused")
        << QStringList{"--sim", "reg", "diff", ana, anaZeros} << 2
        << "tarnlink-cli: reg diff: needs 32-bit register reads, which the SPI bridge does not have: use --link usb "
           "or --link uart";
    QTest::newRow("missing dump") << QStringList{"reg", "diff", dig, dir.filePath("none.txt"), zeros} << 2
                                  << "tarnlink-cli: reg diff: dump file " + dir.filePath("none.txt") + ": no such file";
    QTest::newRow("dump names no register")
        << QStringList{"reg", "diff", dig, zeros, nothing} << 2
        << QString("tarnlink-cli: reg diff: dump file %1: no line names a register of %2").arg(nothing, dig);
    // Only the start of the refusal message is pinned.
    QTest::newRow("bad value refuses the dump") << QStringList{"reg", "diff", dig, badValue, zeros} << 2
                                                << "tarnlink-cli: reg diff: dump file refused, nothing written:";
    // --sim-fault picks a simulated failure: no-adapter gives exit 3, and no-answer gives exit 4
    // naming the first register read, CTRL.
    QTest::newRow("no adapter") << QStringList{"--sim", "--sim-fault", "no-adapter", "reg", "diff", dig, zeros} << 3
                                << "tarnlink-cli: reg diff: no SPI bridge";
    QTest::newRow("chip does not answer") << QStringList{"--sim", "--sim-fault", "no-answer", "reg", "diff", dig, zeros}
                                          << 4 << "tarnlink-cli: reg diff: reading register CTRL failed";
    // reg diff takes a definition and one or two dumps, so a third dump is a usage error.
    QTest::newRow("too many arguments") << QStringList{"reg", "diff", dig, zeros, zeros, zeros} << 2
                                        << "tarnlink-cli: reg diff: wrong number of arguments";
}

void TestCliRegTools::diffExitCodes()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    const CliRun run = CliProcess::run(arguments);
    QCOMPARE(run.exitCode, exitCode);
    // Outcomes 0 and 1 compare standard output exactly; failures only need the expected text
    // inside standard error, which is printed when the check fails.
    if (exitCode == 0 || exitCode == 1)
        QCOMPARE(run.outText(), output);
    else
        QVERIFY2(run.errText().contains(output), qPrintable(run.errText()));
}

// One connection for the write and the diff: the diff sees what the chip holds.
void TestCliRegTools::diffChipAgainstDumpAfterAWrite()
{
    const CliRun run = CliProcess::run({"--sim", "batch"},
                                       QString("reg write dig 0x11 0x34\nreg write dig 0x20 0x05\nreg diff %1 %2\n")
                                           .arg(CliProcess::fixture("cli_dig.ini"), zeros)
                                           .toUtf8());
    // GAIN 0x34 and TRIM 0x05 differ from zeros while CTRL stays 0, so 2 of 3 registers differ and
    // the exit code is 1.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.outText().contains("GAIN 0x11: chip 0x34, " + zeros
                                    + " 0x00\n  GAIN [7:0]: 0x34, 0x00\n"
                                      "TRIM 0x20: chip 0x05, "
                                    + zeros + " 0x00"),
             qPrintable(run.outText()));
    // The per-register lines go to standard output, while the "2 of 3" summary is checked on
    // standard error.
    QVERIFY2(run.errText().contains("2 of 3 registers differ between chip and " + zeros), qPrintable(run.errText()));
}

void TestCliRegTools::diffOfTwoDumpsAsJson()
{
    // --json turns the whole diff into one line; left is zeros and right is gain34, in the order
    // given.
    const CliRun run = CliProcess::run({"--json", "reg", "diff", CliProcess::fixture("cli_dig.ini"), zeros, gain34});
    QCOMPARE(run.exitCode, 1);
    const QList<QJsonObject> lines = run.jsonLines();
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0].value("compared").toInt(), 3);
    const QJsonArray differences = lines[0].value("differences").toArray();
    // differences follows the definition's order CTRL, GAIN, TRIM, so index 1 is GAIN and index 2
    // is TRIM.
    QCOMPARE(differences.size(), 3);
    const QJsonObject gain = differences.at(1).toObject();
    QCOMPARE(gain.value("name").toString(), QString("GAIN"));
    QCOMPARE(gain.value("left").toInt(), 0);
    QCOMPARE(gain.value("right").toInt(), 0x34);
    QCOMPARE(gain.value("fields").toArray().at(0).toObject().value("right").toInt(), 0x34);
    // TRIM's right side is null because gain34 names no TRIM, yet compared still counts it among
    // the 3.
    QVERIFY(differences.at(2).toObject().value("right").isNull());
}

void TestCliRegTools::exportValues_data()
{
    QTest::addColumn<QString>("batch");
    QTest::addColumn<QStringList>("lines"); // lines the exported file must hold
    const QString dig = CliProcess::fixture("cli_dig.ini");
    // Every row writes the same out.h and exports all three registers.
    const QString out = dir.filePath("out.h");
    // Without a source option the values are the definition's defaults (GAIN 0x12) and the chip is
    // not read, as the file's header says. MODE [7:1] gives mask 0xfe and shift 1.
    QTest::newRow("defaults") << QString("reg export %1 %2 --format c\n").arg(dig, out)
                              << QStringList{"#define CLI_DIG_GAIN_VALUE 0x12U", "#define CLI_DIG_CTRL_VALUE 0x00U",
                                             "#define CLI_DIG_CTRL_MODE_MASK 0xfeU",
                                             "#define CLI_DIG_CTRL_MODE_SHIFT 1U",
                                             "/* Chip identifier: 0x2480 (the chip family's; not read). Values: the "
                                             "definition file's defaults. */"};
    // The writes reach the simulated chip before --from-chip reads it back; TRIM, written as 0x7,
    // comes back padded to 0x07.
    QTest::newRow("from the chip")
        << QString("reg write dig 0x11 0x34\nreg write dig 0x20 0x7\nreg export %1 %2 --format c --from-chip\n")
               .arg(dig, out)
        << QStringList{"#define CLI_DIG_GAIN_VALUE 0x34U", "#define CLI_DIG_TRIM_VALUE 0x07U",
                       "#define CLI_DIG_CTRL_ADDR 0x10U",
                       "/* Chip identifier: 0x2480 (read from the chip). Values: read from the chip. */"};
    // gain34 supplies CTRL 0x03 and GAIN 0x34, and TRIM keeps its default 0x00. Each expected csv
    // line ends in \r because the file is split on \n only, so the export ends its lines with
    // \r\n.
    QTest::newRow("from a dump, defaults for the rest")
        << QString("reg export %1 %2 --format csv --from-dump %3\n").arg(dig, out, gain34)
        << QStringList{"CTRL,0x10,0x03,,,,,,\r", "GAIN,0x11,0x34,GAIN,7:0,0,0xff,0x34,gain\r",
                       "TRIM,0x20,0x00,,,,,,\r"};
}

void TestCliRegTools::exportValues()
{
    QFETCH(QString, batch);
    QFETCH(QStringList, lines);
    const QString out = dir.filePath("out.h");
    // Removing the shared out.h first keeps an earlier row's file from satisfying this row's
    // lines.
    QFile::remove(out);
    const CliRun run = CliProcess::run({"--sim", "batch"}, batch.toUtf8());
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.outText().endsWith("3 registers exported to " + out), qPrintable(run.outText()));
    // Only the presence of each expected line is checked, so other lines and their order are free.
    const QStringList written = QString::fromUtf8(contentOf(out)).split('\n');
    for (const QString &line : lines)
        QVERIFY2(written.contains(line), qPrintable(line + " not in:\n" + written.join('\n')));
}

void TestCliRegTools::exportJsonToStandardOutput()
{
    // With no export path the JSON goes to standard output; with --from-dump and no --sim, no chip
    // is needed.
    const CliRun run = CliProcess::run(
        {"reg", "export", CliProcess::fixture("cli_dig.ini"), "--format", "json", "--from-dump", gain34});
    QCOMPARE(run.exitCode, 0);
    const QJsonObject document = QJsonDocument::fromJson(run.out).object();
    // definition holds the file name, not the path given on the command line.
    QCOMPARE(document.value("definition").toString(), QString("cli_dig.ini"));
    const QJsonArray registers = document.value("registers").toArray();
    QCOMPARE(registers.size(), 3);
    QCOMPARE(registers.at(0).toObject().value("value").toInt(), 3);
    QCOMPARE(registers.at(1).toObject().value("hex").toString(), QString("0x34"));
    // fields[1] of CTRL is MODE: 0x03 >> 1 = 1.
    QCOMPARE(registers.at(0).toObject().value("fields").toArray().at(1).toObject().value("value").toInt(), 1);
}

void TestCliRegTools::exportRefusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("error");
    const QString dig = CliProcess::fixture("cli_dig.ini");
    const QString ana = CliProcess::fixture("cli_ana.ini");
    // The error column is matched as a substring of standard error.
    QTest::newRow("no format") << QStringList{"reg", "export", dig} << 2 << "--format c|json|csv is missing";
    QTest::newRow("unknown format") << QStringList{"reg", "export", dig, "--format", "xml"} << 2
                                    << "--format takes c, json or csv, not \"xml\"";
    QTest::newRow("two sources") << QStringList{"reg", "export",      dig,           "--format",
                                                "c",   "--from-chip", "--from-dump", gain34}
                                 << 2 << "--from-chip and --from-dump exclude each other";
    // Passing the definition again as the export file is refused.
    QTest::newRow("over the definition") << QStringList{"reg", "export", dig, dig, "--format", "c"} << 2
                                         << "export file " + dig + " is the definition file itself";
    QTest::newRow("32-bit chip over spi") << QStringList{"--sim", "reg", "export", ana, "--format", "c", "--from-chip"}
                                          << 2 << "needs 32-bit register reads, which the SPI bridge does not have";
    QTest::newRow("missing dump")
        << QStringList{"reg", "export", dig, "--format", "c", "--from-dump", dir.filePath("none.txt")} << 2
        << "dump file " + dir.filePath("none.txt") + ": no such file";
    QTest::newRow("no adapter") << QStringList{"--sim", "--sim-fault", "no-adapter", "reg",        "export",
                                               dig,     "--format",    "c",          "--from-chip"}
                                << 3 << "no SPI bridge";
    // A missing chip ends with exit 1 and the chip-id message, unlike the other faults, which give
    // 3 or 4.
    QTest::newRow("no chip") << QStringList{"--sim", "--sim-fault", "no-chip", "reg",        "export",
                                            dig,     "--format",    "c",       "--from-chip"}
                             << 1 << "Read chip id fail,Please check.";
    // --count belongs to reg watch; export refuses it rather than ignoring it.
    QTest::newRow("option of another command") << QStringList{"reg", "export", dig, "--format", "c", "--count", "2"}
                                               << 2 << "reg export does not take --count";
}

// Nothing reaches standard output or the file when the export is refused.
void TestCliRegTools::exportRefusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, error);
    const CliRun run = CliProcess::run(arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.errText().contains(error), qPrintable(run.errText()));
    QCOMPARE(run.outText(), QString());
}

// The chip changes once the watch has printed its first value; the change
// is printed with a time stamp and --count 1 ends the watch.
void TestCliRegTools::watchPrintsAChangeOfTheChip()
{
    // CliApp writes to these temporary files instead of the process's own streams, so readAll can
    // see its output while the watch still runs.
    FILE *out = tmpfile();
    FILE *err = tmpfile();
    QVERIFY(out && err);
    CliApp app(out, err);
    // The timer fires only while app.run processes Qt events, because run blocks this thread until
    // the watch ends.
    QTimer changer;
    bool changed = false;
    connect(&changer, &QTimer::timeout, this, [&] {
        // Waits until the app has a simulation and the first value line is out, then changes the
        // register once; changed keeps later ticks from writing again.
        if (changed || !app.simulation() || readAll(out).isEmpty())
            return;
        // 0x5A written here must be seen as a change from 0x00, which the watch prints in lower
        // case.
        app.simulation()->bench().chip().setReg8(DigType, 0x11, 0x5A);
        changed = true;
    });
    changer.start(5);
    // --interval 20 polls every 20 ms and --count 1 ends the run at the first change. --timeout
    // 120 bounds the run if no change is seen; the "within 1 s" message for --timeout 1 shows the
    // unit is seconds.
    const int exitCode = app.run({"tarnlink-cli", "--sim", "reg", "watch", "dig", "0x11", "--interval", "20", "--count",
                                  "1", "--timeout", "120"});
    changer.stop();
    // The output is read before fclose, which removes a tmpfile's file.
    const QStringList lines = readAll(out).split('\n', Qt::SkipEmptyParts);
    const QString errors = readAll(err);
    fclose(out);
    fclose(err);
    QCOMPARE(exitCode, 0);
    QVERIFY(changed);
    // Exactly two lines: the starting value with its interval, then the change.
    QCOMPARE(lines.size(), 2);
    const QRegularExpression first("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d dig 0x11: 0x00 \\(every 20 ms\\)$");
    const QRegularExpression change("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d dig 0x11: 0x00 -> 0x5a$");
    QVERIFY2(first.match(lines.at(0)).hasMatch(), qPrintable(lines.at(0)));
    QVERIFY2(change.match(lines.at(1)).hasMatch(), qPrintable(lines.at(1)));
    // Error messages carry the "tarnlink-cli:" prefix, so any error fails the test; other
    // standard-error text is allowed.
    QVERIFY2(!errors.contains("tarnlink-cli:"), qPrintable(errors));
}

void TestCliRegTools::watchExitCodes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("error");
    // The interval range is 1 to 3600000 ms and the count starts at 1, so both zero values are
    // usage errors with exit 2.
    QTest::newRow("zero interval") << QStringList{"--sim", "reg", "watch", "dig", "0x11", "--interval", "0"} << 2
                                   << "--interval takes milliseconds from 1 to 3600000, not \"0\"";
    QTest::newRow("zero count") << QStringList{"--sim", "reg", "watch", "dig", "0x11", "--count", "0"} << 2
                                << "--count takes a number of changes from 1, not \"0\"";
    QTest::newRow("bad type") << QStringList{"--sim", "reg", "watch", "rf", "0x11"} << 2
                              << "register type \"rf\" is not 1/sfr, 2/dig or 3/ana";
    QTest::newRow("32-bit over spi") << QStringList{"--sim", "reg", "watch", "ana", "0x11"} << 2
                                     << "needs 32-bit register reads";
    QTest::newRow("no adapter") << QStringList{"--sim", "--sim-fault", "no-adapter", "reg", "watch", "dig", "0x11"} << 3
                                << "no SPI bridge";
    // no-answer fails the watch's first step, before any change, with exit 4 and the bridge's
    // message.
    QTest::newRow("chip does not answer")
        << QStringList{"--sim", "--sim-fault", "no-answer", "reg", "watch", "dig", "0x11"} << 4
        << "watching dig 0x11 failed after 0 changes: Set work mode fail.";
    // The chip never changes, so --count 1 is not reached within --timeout 1 and the exit code is
    // 4.
    QTest::newRow("count not reached in time")
        << QStringList{"--sim", "reg", "watch", "dig", "0x11", "--interval", "10", "--count", "1", "--timeout", "1"}
        << 4 << "0 of 1 changes within 1 s";
    // With no --count the watch runs until the timeout and succeeds with 0 changes; ana needs usb
    // for its 32-bit reads. The empty error column marks this as a success row.
    QTest::newRow("time limit without count")
        << QStringList{"--sim", "--link", "usb", "reg", "watch", "ana", "0x11", "--timeout", "1"} << 0 << "";
}

void TestCliRegTools::watchExitCodes()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, error);
    const CliRun run = CliProcess::run(arguments);
    QCOMPARE(run.exitCode, exitCode);
    // An empty error column means a success row, whose summary is checked at the end of standard
    // output.
    if (error.isEmpty())
        QVERIFY2(run.outText().endsWith("0 changes in 1 s"), qPrintable(run.outText()));
    else
        QVERIFY2(run.errText().contains(error), qPrintable(run.errText()));
}

// The GUI-less main provides the QCoreApplication whose event loop the watch test's timer needs.
QTEST_GUILESS_MAIN(TestCliRegTools)
#include "tst_cliregtools.moc"

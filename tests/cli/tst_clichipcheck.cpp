// SPDX-License-Identifier: Apache-2.0
// No command that talks to the chip gets past a missing chip, and a command
// the link cannot do is refused before anything is sent: the real
// tarnlink-cli executable on the simulated bench, with its trace read back.
#include "CliCapture.h"
#include "CliProcess.h"
#include "support/WorkingFolder.h"

#include <QFile>
#include <QtTest>

namespace {
// Compared in full in the JSON error field and as the tail after ": " in the text run's standard
// error.
const char *const ChipIdFailure = "Read chip id fail,Please check.";
// First byte of an outgoing report that starts or carries a download; a capture holding either
// shows image data went out.
constexpr char DownloadStartReport = 0x0C;
constexpr char DownloadDataReport = 0x0B;

// True if any outgoing report begins with either download byte; empty reports are skipped before
// indexing, so report[0] is only read when it exists.
bool carriesDownload(const QList<QByteArray> &reports)
{
    for (const QByteArray &report : reports) {
        if (!report.isEmpty() && (report[0] == DownloadStartReport || report[0] == DownloadDataReport))
            return true;
    }
    return false;
}
} // namespace

class TestCliChipCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void noChipRefusesEveryChipCommand_data();
    void noChipRefusesEveryChipCommand();
    void noChipCheckLetsBringUpThrough_data();
    void noChipCheckLetsBringUpThrough();
    void gangRefusesOnlyTheBridgeWithoutChip_data();
    void gangRefusesOnlyTheBridgeWithoutChip();
    void batchLineWithoutChipStopsTheBatch();
    void linkCannotDoItSendsNothing_data();
    void linkCannotDoItSendsNothing();

private:
    QString path(const QString &name) const { return dir.filePath(name); }
    // "@image" and "@dump" stand for the files made here, "#name" for a fixture.
    QStringList withFiles(QStringList arguments) const;

    // Holds the image and dump made in initTestCase and every trace file; traces are named after
    // the data tag so rows do not overwrite each other.
    WorkingFolder dir;
};

// Runs once before all tests, making a 3000-byte image and a two-line dump that rows name as
// @image and @dump.
void TestCliChipCheck::initTestCase()
{
    QVERIFY(dir.isValid());
    QFile image(path("image.bin"));
    QVERIFY(image.open(QIODevice::WriteOnly));
    image.write(QByteArray(3000, char(0x5A)));
    image.close();
    QFile dump(path("dump.txt"));
    QVERIFY(dump.open(QIODevice::WriteOnly));
    dump.write("CTRL,03\nGAIN,44\n");
}

// Arguments are taken by value and rewritten in place; any argument that is not a marker passes
// through unchanged.
QStringList TestCliChipCheck::withFiles(QStringList arguments) const
{
    for (QString &argument : arguments) {
        if (argument == "@image")
            argument = path("image.bin");
        else if (argument == "@dump")
            argument = path("dump.txt");
        else if (argument.startsWith('#'))
            argument = CliProcess::fixture(argument.mid(1));
    }
    return arguments;
}

// Each row is a command that needs the chip, over spi by default or over usb or uart; otp without
// --yes is included as well.
void TestCliChipCheck::noChipRefusesEveryChipCommand_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("flash") << QStringList{"flash", "@image"};
    QTest::newRow("otp") << QStringList{"otp", "@image", "--yes"};
    QTest::newRow("otp preview") << QStringList{"otp", "@image"};
    QTest::newRow("crc-check") << QStringList{"crc-check"};
    QTest::newRow("mbist") << QStringList{"mbist"};
    QTest::newRow("rf ber spi") << QStringList{"rf", "ber"};
    QTest::newRow("rf ber usb") << QStringList{"--link", "usb", "rf", "ber"};
    QTest::newRow("rf ber uart") << QStringList{"--link", "uart", "rf", "ber"};
    QTest::newRow("rf kmod usb") << QStringList{"--link", "usb", "rf", "kmod", "2M"};
    QTest::newRow("rf kmod uart") << QStringList{"--link", "uart", "rf", "kmod", "250K"};
    QTest::newRow("reg write spi") << QStringList{"reg", "write", "dig", "0x30", "1"};
    QTest::newRow("reg write usb 32-bit") << QStringList{"--link", "usb", "reg", "write", "ana", "5", "0x12345678"};
    QTest::newRow("reg write uart") << QStringList{"--link", "uart", "reg", "write", "sfr", "0x10", "7"};
    QTest::newRow("reg load spi") << QStringList{"reg", "load", "#cli_dig.ini", "@dump"};
    QTest::newRow("reg load usb") << QStringList{"--link", "usb", "reg", "load", "#cli_dig.ini", "@dump"};
}

// Exit 1 with the download page's message, and for the jobs nothing of the
// download reaches the bridge.
void TestCliChipCheck::noChipRefusesEveryChipCommand()
{
    QFETCH(QStringList, arguments);
    // Rows naming uart are skipped on Windows.
    SKIP_SIMULATED_UART(arguments);
    // Spaces in the data tag become dashes, so the rf ber spi row writes rf-ber-spi.pcap.
    const QString trace = path(QString("%1.pcap").arg(QTest::currentDataTag()).replace(' ', '-'));
    const CliRun run = CliProcess::run(QStringList{"--sim", "--sim-fault", "no-chip", "--trace", trace, "--json"}
                                       + withFiles(arguments));
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 1);
    const QList<QJsonObject> results = run.jsonLines();
    QCOMPARE(results.size(), 1);
    QCOMPARE(results[0].value("exit").toInt(), 1);
    QCOMPARE(results[0].value("error").toString(), QString(ChipIdFailure));

    // The text run writes no trace; only the capture from the JSON run is inspected.
    const CliRun human = CliProcess::run(QStringList{"--sim", "--sim-fault", "no-chip"} + withFiles(arguments));
    QCOMPARE(human.exitCode, 1);
    QVERIFY2(human.errText().contains(QString(": %1").arg(ChipIdFailure)), qPrintable(human.errText()));
    // Only flash and otp download: their trace must show packets were exchanged, yet no download
    // report went out.
    if (arguments.first() == "flash" || arguments.first() == "otp") {
        const CliCapture capture = CliCapture::load(trace);
        QVERIFY(capture.read);
        QVERIFY(capture.packets > 0);
        QVERIFY(!carriesDownload(capture.out));
    }
}

void TestCliChipCheck::noChipCheckLetsBringUpThrough_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("text");
    QTest::newRow("reg write") << QStringList{"reg", "write", "dig", "0x30", "1"} << "ok";
    QTest::newRow("flash") << QStringList{"flash", "@image"} << "flash successful";
}

void TestCliChipCheck::noChipCheckLetsBringUpThrough()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, text);
    // --no-chip-check skips the check, so with the chip still missing a write answers ok and a
    // flash reports success.
    const CliRun run =
        CliProcess::run(QStringList{"--sim", "--sim-fault", "no-chip", "--no-chip-check"} + withFiles(arguments));
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.outText().contains(text), qPrintable(run.outText() + run.errText()));
}

void TestCliChipCheck::gangRefusesOnlyTheBridgeWithoutChip_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("flash") << QStringList{"flash", "@image", "--all"};
    QTest::newRow("otp") << QStringList{"otp", "@image", "--all", "--yes"};
}

void TestCliChipCheck::gangRefusesOnlyTheBridgeWithoutChip()
{
    QFETCH(QStringList, arguments);
    // Three bridges with only bridge 1 lacking a chip: --all runs the job on each, one JSON result
    // per bridge in index order, and the single failure makes the exit 1 while bridges 0 and 2
    // succeed.
    const CliRun run = CliProcess::run(QStringList{"--sim", "--sim-bridges", "3", "--sim-fault", "no-chip:1", "--json"}
                                       + withFiles(arguments));
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 1);
    const QList<QJsonObject> results = run.jsonLines();
    QCOMPARE(results.size(), 3);
    for (int bridge : {0, 2}) {
        QCOMPARE(results[bridge].value("ok").toBool(), true);
        QCOMPARE(results[bridge].value("adapter").toString(), QString("sim:/spi-bridge/%1").arg(bridge));
    }
    QCOMPARE(results[1].value("adapter").toString(), QString("sim:/spi-bridge/1"));
    QCOMPARE(results[1].value("exit").toInt(), 1);
    QCOMPARE(results[1].value("error").toString(), QString(ChipIdFailure));
    // The refused bridge's result carries no log field.
    QVERIFY(!results[1].contains("log"));
}

void TestCliChipCheck::batchLineWithoutChipStopsTheBatch()
{
    // The read is not stopped by the missing chip, the flash is refused, and mbist never runs, so
    // there are only two results.
    const CliRun run = CliProcess::run({"--sim", "--sim-fault", "no-chip", "--json", "batch"},
                                       QString("reg read sfr 0xfe\nflash %1\nmbist\n").arg(path("image.bin")).toUtf8());
    QCOMPARE(run.exitCode, 1);
    const QList<QJsonObject> results = run.jsonLines();
    QCOMPARE(results.size(), 2);
    // Without a chip the bus reads all ones.
    QCOMPARE(results[0].value("hex").toString(), QString("0xff"));
    QCOMPARE(results[1].value("command").toString(), QString("flash"));
    QCOMPARE(results[1].value("error").toString(), QString(ChipIdFailure));
}

void TestCliChipCheck::linkCannotDoItSendsNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("reg read ana") << QStringList{"reg", "read", "ana", "3"};
    // A dig register read with --width 32 is refused like an ana register.
    QTest::newRow("reg read 32-bit dig") << QStringList{"reg", "read", "dig", "3", "--width", "32"};
    QTest::newRow("rf kmod") << QStringList{"rf", "kmod", "1M"};
    QTest::newRow("reg dump ana") << QStringList{"reg", "dump", "#cli_ana.ini"};
}

// Over the SPI bridge: exit 2 with the reason, and the capture holds no
// transfer at all.
void TestCliChipCheck::linkCannotDoItSendsNothing()
{
    QFETCH(QStringList, arguments);
    // The cannot- prefix keeps these traces apart from those of the other tests in the same
    // folder.
    const QString trace = path(QString("cannot-%1.pcap").arg(QTest::currentDataTag()).replace(' ', '-'));
    const CliRun run = CliProcess::run(QStringList{"--sim", "--trace", trace} + withFiles(arguments));
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.errText().contains("needs 32-bit register reads, which the SPI bridge does not have: use --link usb"),
             qPrintable(run.errText()));
    const CliCapture capture = CliCapture::load(trace);
    QVERIFY(capture.read);
    // The capture is still written and readable but holds zero packets: the refusal comes before
    // the link sends anything.
    QCOMPARE(capture.packets, 0);

    // The same command over usb exits 0, so the refusal depends on the link alone.
    const CliRun overUsb = CliProcess::run(QStringList{"--sim", "--link", "usb"} + withFiles(arguments));
    QCOMPARE(overUsb.exitCode, 0);
}

QTEST_GUILESS_MAIN(TestCliChipCheck)
#include "tst_clichipcheck.moc"

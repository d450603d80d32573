// SPDX-License-Identifier: Apache-2.0
#include "CliProcess.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <future>
#include <sys/stat.h>

// tarnlink-cli run as a script would run it, against the simulated bench.
class TestCli : public QObject
{
    Q_OBJECT

private slots:
    void helpListsCommandsAndExitCodes();
    void helpOfEachCommand_data();
    void helpOfEachCommand();
    void binaryNeedsNoWidgetLibrary();
    void versionGoesAlone();
    void usageErrors_data();
    void usageErrors();
    void registerReadOverEachLink_data();
    void registerReadOverEachLink();
    void registerWriteThenReadInOneBatch_data();
    void registerWriteThenReadInOneBatch();
    void jsonResultOfRegisterRead();
    void noAdapterAndNoAnswer_data();
    void noAdapterAndNoAnswer();
    void listShowsEveryAdapter();
    void listNamesTheUdevRuleWhenNodesCannotBeOpened();
    void adapterChosenByIndexOrPath();
    void batchStopsAtFirstFailure();
    void batchKeepsGoing();
    void batchFromAnyReadableFile_data();
    void batchFromAnyReadableFile();
    void batchInputThatIsRefused_data();
    void batchInputThatIsRefused();
    void controlCharactersAreEscaped();
    void batchUsesOneConnection();
    void batchFileMissing();
    void traceRecordsTheRun();
    void traceFileThatCannotBeWritten();
    void usbFixedPausesAreKept();

private:
    // Removed with its contents when the test object is destroyed; every file the tests write, the
    // FIFO and the missing-file path live under it, so names only need to be unique within one run
    // of this test object.
    QTemporaryDir dir;
    QString writeFile(const QString &name, const QByteArray &content);
};

// Returns the full path under the temporary folder, or an empty string if the file cannot be
// opened for writing; an existing file of the same name is overwritten, so a test that reuses a
// name sees only the latest content.
QString TestCli::writeFile(const QString &name, const QByteArray &content)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(content);
    return path;
}

// The top-level help must name each command, the link choices and the five exit codes 0 to 4 with
// their meanings, all on standard output with exit 0; each expected text is also the failure
// message, so the missing piece shows in the log.
void TestCli::helpListsCommandsAndExitCodes()
{
    const CliRun run = CliProcess::run({"--help"});
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    for (const char *expected :
         {"list", "reg read", "reg write", "batch", "--link spi|usb|uart", "--sim", "--json", "0  success",
          "1  the device reported a failure", "2  usage error", "3  no adapter", "4  time-out"})
        QVERIFY2(run.outText().contains(expected), expected);
}

// Each row pairs one way of asking for help (command --help, group --help, the help command, short
// -h) with a usage line it must print; the reg group's help must contain the reg read usage among
// its subcommands.
void TestCli::helpOfEachCommand_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("usage");
    QTest::newRow("list") << QStringList{"list", "--help"} << "tarnlink-cli list";
    QTest::newRow("reg group") << QStringList{"reg", "--help"} << "tarnlink-cli reg read TYPE ADDR";
    QTest::newRow("reg read") << QStringList{"reg", "read", "--help"} << "tarnlink-cli reg read TYPE ADDR";
    QTest::newRow("reg write") << QStringList{"help", "reg", "write"} << "tarnlink-cli reg write TYPE ADDR VALUE";
    QTest::newRow("batch") << QStringList{"batch", "-h"} << "tarnlink-cli batch [FILE]";
}

// Help for a single command still exits 0 and still carries the exit-code table, like the
// top-level help.
void TestCli::helpOfEachCommand()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, usage);
    const CliRun run = CliProcess::run(arguments);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.outText().contains(usage), qPrintable(run.outText()));
    QVERIFY(run.outText().contains("Exit codes:"));
}

// The tool must run where no widget library is installed.
void TestCli::binaryNeedsNoWidgetLibrary()
{
    // ldd lists the shared libraries the dynamic loader resolves for the executable; requiring the
    // core library to appear keeps an empty or failed listing from passing the two absence checks
    // by accident.
    QProcess ldd;
    ldd.start("ldd", {CliProcess::program()});
    // waitForFinished returns false on a time-out or if ldd cannot start, which fails the test
    // instead of reading an empty listing.
    QVERIFY(ldd.waitForFinished(60000));
    const QString libraries = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    QVERIFY2(libraries.contains("libQt5Core"), qPrintable(libraries));
    QVERIFY2(!libraries.contains("libQt5Widgets"), qPrintable(libraries));
    QVERIFY2(!libraries.contains("libQt5Gui"), qPrintable(libraries));
}

// The program's name and version, and nothing else, only for --version on
// its own; with anything else, and in a batch line, it is a usage error.
void TestCli::versionGoesAlone()
{
    // The pattern is matched against the raw output, not the trimmed text, so it demands exactly
    // one line: the name, a space, a dotted version of at least two numbers, and one final
    // newline.
    const CliRun alone = CliProcess::run({"--version"});
    QCOMPARE(alone.exitCode, 0);
    QVERIFY2(QRegularExpression("^tarnlink-cli \\d+(\\.\\d+)+\n$").match(QString::fromLocal8Bit(alone.out)).hasMatch(),
             qPrintable(alone.outText()));
    QVERIFY(alone.err.isEmpty());

    // --version beside a command is refused with exit 2 and nothing on standard output.
    const CliRun withCommand = CliProcess::run({"--sim", "--version", "list"});
    QCOMPARE(withCommand.exitCode, 2);
    QVERIFY2(withCommand.errText().contains("--version goes alone"), qPrintable(withCommand.errText()));
    QVERIFY(withCommand.out.isEmpty());

    // Inside a batch --version is refused too; with --json the refusal is the single result line.
    const CliRun batchLine = CliProcess::run({"--sim", "--json", "batch"}, "--version\n");
    QCOMPARE(batchLine.exitCode, 2);
    const QList<QJsonObject> results = batchLine.jsonLines();
    QCOMPARE(results.size(), 1);
    QCOMPARE(results.first().value("error").toString(), QString("--version is not a batch command"));
}

// The message column is a substring that standard error must contain; the empty message of the no
// command row matches any text, so that row checks only exit 2 and empty standard output.
void TestCli::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("no command") << QStringList{"--sim"} << "";
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << "unknown command \"frobnicate\"";
    QTest::newRow("group without subcommand") << QStringList{"reg"} << "\"reg\" needs a subcommand";
    QTest::newRow("unknown option") << QStringList{"--sim", "list", "--frob"} << "frob";
    QTest::newRow("too few arguments") << QStringList{"--sim", "reg", "read", "1"} << "wrong number of arguments";
    QTest::newRow("bad type") << QStringList{"--sim", "reg", "read", "4", "0"} << "register type \"4\"";
    // A leading 0 is refused outright rather than read as octal, so 0400 is taken as neither 256
    // nor 400.
    QTest::newRow("octal-looking refused") << QStringList{"--sim", "reg", "read", "1", "0400"}
                                           << "register address \"0400\" is not a number from 0 to 0xff: a leading 0";
    // 0x1g starts as valid hex but has trailing text, and the whole argument must be a number.
    QTest::newRow("trailing text") << QStringList{"--sim", "reg", "read", "1", "0x1g"} << "register address";
    QTest::newRow("bad width") << QStringList{"--sim", "reg", "read", "1", "0", "--width", "16"}
                               << "--width takes 8 or 32";
    // 0x100 is 256, one past the largest 8-bit value 0xff.
    QTest::newRow("value too wide") << QStringList{"--sim", "reg", "write", "1", "0", "0x100"} << "fits 8 bits";
    // -1 is taken by the option parser as the short option 1, so a negative value never reaches
    // the number check.
    QTest::newRow("negative value reads as an option")
        << QStringList{"--sim", "reg", "write", "1", "0", "-1"} << "Unknown option '1'";
    QTest::newRow("option of another command")
        << QStringList{"--sim", "list", "--width", "8"} << "list does not take --width";
    // --baud is a serial option; with no --link the link is spi, so it is refused.
    QTest::newRow("serial option on spi") << QStringList{"--sim", "--baud", "9600", "list"} << "need --link uart";
    QTest::newRow("unknown link") << QStringList{"--link", "i2c", "list"} << "--link takes spi|uart|usb";
    QTest::newRow("unknown fault") << QStringList{"--sim", "--sim-fault", "gremlins", "list"} << "unknown --sim-fault";
    // On the default bench there is no simulated bridge at index 3, and naming one in a fault is a
    // usage error.
    QTest::newRow("fault on missing bridge")
        << QStringList{"--sim", "--sim-fault", "no-chip:3", "list"} << "no simulated bridge";
    QTest::newRow("sim option without sim") << QStringList{"--sim-bridges", "2", "list"} << "--sim-bridges needs --sim";
    QTest::newRow("uart without port") << QStringList{"--link", "uart", "reg", "read", "1", "0"} << "needs --port";
}

// Every usage error exits 2, explains itself on standard error and prints nothing on standard
// output, so a script reading the output sees no partial result.
void TestCli::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const CliRun run = CliProcess::run(arguments);
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.errText().contains(message), qPrintable(run.errText()));
    QVERIFY(run.out.isEmpty());
}

void TestCli::registerReadOverEachLink_data()
{
    QTest::addColumn<QString>("link");
    QTest::newRow("spi") << "spi";
    QTest::newRow("usb") << "usb";
    QTest::newRow("uart") << "uart";
}

// The simulated chip answers its identifier 0x2480 on every link.
void TestCli::registerReadOverEachLink()
{
    QFETCH(QString, link);
    // Address 0xFE holds the identifier's high byte 0x24 and address 255 (0xff) its low byte 0x80;
    // the type is given once as sfr and once as 1, and both read the same chip.
    const CliRun high = CliProcess::run({"--sim", "--link", link, "reg", "read", "sfr", "0xFE"});
    QCOMPARE(high.exitCode, 0);
    QCOMPARE(high.outText(), QString("0x24"));
    const CliRun low = CliProcess::run({"--sim", "--link", link, "reg", "read", "1", "255"});
    QCOMPARE(low.exitCode, 0);
    QCOMPARE(low.outText(), QString("0x80"));
}

void TestCli::registerWriteThenReadInOneBatch_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("commands");
    QTest::addColumn<QStringList>("answers");
    QTest::newRow("spi 8-bit dig") << "spi"
                                   << "reg write dig 0x81 0x5a\nreg read dig 0x81\n"
                                   << QStringList{"ok", "0x5a"};
    // The value written at 0x10 of type ana is read back at decimal 16 of type 3, so the read also
    // shows that decimal addresses are accepted.
    QTest::newRow("usb 32-bit ana") << "usb"
                                    << "reg write ana 0x10 0x12345678\nreg read 3 16 --width 32\n"
                                    << QStringList{"ok", "0x12345678"};
    // Decimal 200 reads back as 0xc8, the same value printed in lower-case hex.
    QTest::newRow("uart 8-bit sfr") << "uart"
                                    << "reg write 1 0x20 200\nreg read sfr 0x20\n"
                                    << QStringList{"ok", "0xc8"};
    // A separate run reads 0x00 at the address the first row wrote, showing nothing carries over
    // between processes.
    QTest::newRow("state of one run only") << "spi"
                                           << "reg read dig 0x81\n"
                                           << QStringList{"0x00"};
}

// --sim state lives for one run: a write and its read-back go in one batch.
void TestCli::registerWriteThenReadInOneBatch()
{
    QFETCH(QString, link);
    QFETCH(QString, commands);
    QFETCH(QStringList, answers);
    // With no file named, batch reads its commands from standard input and prints one result line
    // per command, in order.
    const CliRun run = CliProcess::run({"--sim", "--link", link, "batch"}, commands.toUtf8());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.outText().split('\n'), answers);
}

void TestCli::jsonResultOfRegisterRead()
{
    // The same read as the text test, so hex must equal the text output 0x24 and value must be
    // that number, 36.
    const CliRun run = CliProcess::run({"--sim", "--json", "reg", "read", "sfr", "0xfe"});
    QCOMPARE(run.exitCode, 0);
    const QList<QJsonObject> lines = run.jsonLines();
    QCOMPARE(lines.size(), 1);
    const QJsonObject result = lines.first();
    QCOMPARE(result.value("command").toString(), QString("reg read"));
    QCOMPARE(result.value("ok").toBool(), true);
    QCOMPARE(result.value("exit").toInt(), 0);
    QCOMPARE(result.value("type").toString(), QString("sfr"));
    QCOMPARE(result.value("address").toInt(), 0xFE);
    QCOMPARE(result.value("width").toInt(), 8);
    QCOMPARE(result.value("value").toInt(), 0x24);
    QCOMPARE(result.value("hex").toString(), QString("0x24"));
}

// The exit column is 3 for no adapter or no permission, 4 for a time-out and 2 for a read the link
// cannot do.
void TestCli::noAdapterAndNoAnswer_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("no bridge") << QStringList{"--sim-fault", "no-adapter", "reg", "read", "1", "0"} << 3
                               << "no SPI bridge (10c4:0033) found";
    QTest::newRow("no usb adapter") << QStringList{"--sim-fault", "no-adapter", "--link", "usb",
                                                   "reg",         "read",       "1",      "0"}
                                    << 3 << "no USB adapter (10c4:82cd) found";
    QTest::newRow("no permission") << QStringList{"--sim-fault", "access-denied", "reg", "write", "1", "0", "1"} << 3
                                   << "70-tarnlink.rules";
    // No --sim-fault here: the default bench has no bridge at index 3, so asking for it is a
    // missing adapter, exit 3, not a usage error.
    QTest::newRow("adapter index not present")
        << QStringList{"--adapter", "3", "reg", "read", "1", "0"} << 3 << "no SPI bridge \"3\" present";
    // A read nobody answers is a time-out.
    QTest::newRow("no answer spi") << QStringList{"--sim-fault", "no-answer", "reg", "read", "1", "0"} << 4
                                   << "reading sfr register 0x00 failed: Set work mode fail. (time-out: ";
    // The message spells the register its own way: type 2 as dig and address 1 as 0x01.
    QTest::newRow("no answer usb") << QStringList{"--sim-fault", "no-answer", "--link", "usb", "reg", "read", "2", "1"}
                                   << 4 << "reading dig register 0x01 failed: Read failed. (time-out: ";
    QTest::newRow("no answer uart") << QStringList{"--sim-fault", "no-answer", "--link", "uart",
                                                   "reg",         "read",      "1",      "0"}
                                    << 4 << "reading sfr register 0x00 failed: Read failed. (time-out: ";
    // An ana read over the default spi link is refused before anything is tried, so it is a usage
    // error, exit 2.
    QTest::newRow("32-bit read over spi") << QStringList{"reg", "read", "ana", "0x10"} << 2
                                          << "needs 32-bit register reads, which the SPI bridge does not have";
}

// Each row runs twice: the text run puts the message only on standard error, while the --json run
// gives a single object with ok false, the same exit code and the same message in its error field.
void TestCli::noAdapterAndNoAnswer()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    // --sim is prepended here, so the rows need not repeat it.
    const CliRun run = CliProcess::run(QStringList{"--sim"} + arguments);
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.errText().contains(message), qPrintable(run.errText()));
    QVERIFY(run.out.isEmpty());

    const CliRun json = CliProcess::run(QStringList{"--sim", "--json"} + arguments);
    QCOMPARE(json.exitCode, exitCode);
    const QList<QJsonObject> lines = json.jsonLines();
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().value("ok").toBool(), false);
    QCOMPARE(lines.first().value("exit").toInt(), exitCode);
    QVERIFY(lines.first().value("error").toString().contains(message));
}

void TestCli::listShowsEveryAdapter()
{
    const CliRun run = CliProcess::run({"--sim", "--sim-bridges", "2", "--json", "list"});
    QCOMPARE(run.exitCode, 0);
    const QJsonArray adapters = run.jsonLines().value(0).value("adapters").toArray();
    // Two simulated bridges plus the one USB adapter give three entries; bridges come first, each
    // kind is indexed from 0, and only the bridges carry a firmware field.
    QCOMPARE(adapters.size(), 3);
    const struct
    {
        const char *kind;
        int index;
        const char *usbId;
        bool firmware;
    } expected[] = {{"SPI bridge", 0, "10c4:0033", true},
                    {"SPI bridge", 1, "10c4:0033", true},
                    {"USB adapter", 0, "10c4:82cd", false}};
    for (int i = 0; i < adapters.size(); ++i) {
        const QJsonObject adapter = adapters.at(i).toObject();
        QCOMPARE(adapter.value("kind").toString(), QString(expected[i].kind));
        QCOMPARE(adapter.value("index").toInt(), expected[i].index);
        QCOMPARE(adapter.value("usbId").toString(), QString(expected[i].usbId));
        QVERIFY(adapter.value("path").toString().startsWith("sim:/"));
        QCOMPARE(adapter.value("accessDenied").toBool(), false);
        if (expected[i].firmware)
            QCOMPARE(adapter.value("firmware").toString(), QString("LM SPI Bridge V2.5.8"));
        else
            QVERIFY(!adapter.contains("firmware"));
    }

    // The human listing prints the same bridge as one aligned line with its path, identifier and
    // quoted firmware string.
    const CliRun human = CliProcess::run({"--sim", "list"});
    QCOMPARE(human.exitCode, 0);
    QVERIFY2(human.outText().contains("SPI bridge   sim:/spi-bridge/0  10c4:0033  firmware \"LM SPI Bridge V2.5.8\""),
             qPrintable(human.outText()));
}

void TestCli::listNamesTheUdevRuleWhenNodesCannotBeOpened()
{
    // With access denied the adapter is still listed on standard output, marked no permission, but
    // the run exits 3 and names the udev rule on standard error.
    const CliRun run = CliProcess::run({"--sim", "--sim-fault", "access-denied", "list"});
    QCOMPARE(run.exitCode, 3);
    QVERIFY2(run.outText().contains("sim:/spi-bridge/0  10c4:0033  no permission"), qPrintable(run.outText()));
    QVERIFY2(run.errText().contains("no adapter: no permission to open sim:/spi-bridge/0: install the udev rule "
                                    "packaging/70-tarnlink.rules"),
             qPrintable(run.errText()));

    // With no adapter at all the JSON result holds an empty adapters array and an error text, with
    // exit 3.
    const CliRun none = CliProcess::run({"--sim", "--sim-fault", "no-adapter", "--json", "list"});
    QCOMPARE(none.exitCode, 3);
    const QJsonObject result = none.jsonLines().value(0);
    QCOMPARE(result.value("adapters").toArray().size(), 0);
    QVERIFY(result.value("error").toString().startsWith("no adapter found."));
}

// Bridge 0's chip is detached (an idle bus reads 0xff); bridge 1 has a chip.
void TestCli::adapterChosenByIndexOrPath()
{
    const QStringList bench{"--sim", "--sim-bridges", "2", "--sim-fault", "no-chip:0"};
    const struct
    {
        const char *adapter;
        const char *answer;
    } cases[] = {{"0", "0xff"}, {"1", "0x24"}, {"sim:/spi-bridge/1", "0x24"}, {"sim:/spi-bridge/0", "0xff"}};
    for (const auto &c : cases) {
        const CliRun run = CliProcess::run(bench + QStringList{"--adapter", c.adapter, "reg", "read", "1", "0xfe"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.outText(), QString(c.answer));
    }
}

void TestCli::batchStopsAtFirstFailure()
{
    // Comment and blank lines give no result, so six input lines yield three results: the write,
    // the read of 0x11, and the refusal of 0x1000, which is wider than 0xff; the last read never
    // runs and the batch exits 2.
    const QString path = writeFile("stop.txt", "# set up\n"
                                               "reg write dig 0x90 0x11\n"
                                               "\n"
                                               "reg read dig 0x90\n"
                                               "reg read dig 0x1000\n"
                                               "reg read dig 0x90\n");
    const CliRun run = CliProcess::run({"--sim", "--json", "batch", path});
    QCOMPARE(run.exitCode, 2);
    const QList<QJsonObject> lines = run.jsonLines();
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0].value("command").toString(), QString("reg write"));
    QCOMPARE(lines[1].value("hex").toString(), QString("0x11"));
    QCOMPARE(lines[2].value("ok").toBool(), false);
    QCOMPARE(lines[2].value("exit").toInt(), 2);
}

void TestCli::batchKeepsGoing()
{
    const QByteArray commands = "reg read dig 0x1000\n"
                                "reg write dig 0x90 0x11 --link usb\n"
                                "reg write dig 0x90 0x22\n"
                                "reg read dig 0x90\n";
    // "-" names standard input explicitly, as opposed to leaving the file out.
    const CliRun run = CliProcess::run({"--sim", "batch", "-", "--keep-going"}, commands);
    // A batch that kept going still exits 2 because of the failed lines.
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.outText().split('\n'), (QStringList{"ok", "0x22"}));
    // errorLines drops engine log lines, so exactly the two failures remain, each prefixed with
    // the program name, the input's name and its line number.
    const QStringList errors = run.errorLines();
    QCOMPARE(errors.size(), 2);
    QVERIFY2(errors[0].startsWith("tarnlink-cli: standard input line 1: "), qPrintable(errors[0]));
    QVERIFY2(errors[1].contains("standard input line 2: --link belongs to the batch command"), qPrintable(errors[1]));
}

// Pipes, FIFOs, process substitution and /dev/stdin are files like any other.
void TestCli::batchFromAnyReadableFile_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("/dev/stdin") << "stdin";
    QTest::newRow("process substitution") << "substitution";
    QTest::newRow("FIFO") << "fifo";
}

void TestCli::batchFromAnyReadableFile()
{
    QFETCH(QString, how);
    const QByteArray commands = "reg write dig 0x90 0x5a\nreg read dig 0x90\n";
    CliRun run;
    if (how == "stdin") {
        run = CliProcess::run({"--sim", "batch", "/dev/stdin"}, commands);
    } else if (how == "substitution") {
        QProcess shell;
        // Newlines become the two characters backslash and n so that printf in bash re-creates
        // them; the <( ) form hands the tool a /dev/fd path to a pipe, which bash provides.
        shell.start("bash", {"-c", QString("\"%1\" --sim batch <(printf '%2')")
                                       .arg(CliProcess::program(), QString(commands).replace("\n", "\\n"))});
        QVERIFY(shell.waitForFinished(120000));
        // This branch fills the result by hand and leaves finished false; only the exit code and
        // output are checked below.
        run.exitCode = shell.exitCode();
        run.out = shell.readAllStandardOutput();
        run.err = shell.readAllStandardError();
    } else {
        const QString fifo = dir.filePath("commands.fifo");
        // Opening a FIFO for writing blocks until a reader opens it, so the writer runs on its own
        // thread while the tool, started next, opens the read end.
        QVERIFY(mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        std::future<bool> writer = std::async(std::launch::async, [&] {
            QFile file(fifo);
            return file.open(QIODevice::WriteOnly) && file.write(commands) == commands.size();
        });
        run = CliProcess::run({"--sim", "batch", fifo});
        // Joins the writer thread and checks that it opened the FIFO and wrote every byte.
        QVERIFY(writer.get());
    }
    // Standard error becomes the failure message, so a refusal shows why.
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QCOMPARE(run.outText(), QString("ok\n0x5a"));
}

void TestCli::batchInputThatIsRefused_data()
{
    QTest::addColumn<QString>("file"); // "-": standard input
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("out");
    // %1 is replaced by the path in the test, so each message must name the file as given.
    QTest::newRow("directory") << "." << QByteArray() << "cannot read batch file %1: Is a directory"
                               << "";
    // 5 MiB of newlines is over the 4 MiB limit; the file is refused whole, so nothing is printed.
    QTest::newRow("oversized file") << "big.txt" << QByteArray(5 * 1024 * 1024, '\n')
                                    << "cannot read batch file %1: larger than 4 MiB"
                                    << "";
    QTest::newRow("NUL bytes") << "-" << QByteArray(100000, '\0')
                               << "standard input: line 1 holds a NUL byte: not a text file"
                               << "";
    // The first line runs and prints 0x24 before the second, 70000 bytes against a limit of 64 KiB
    // (65536), is refused: input is checked line by line, not up front.
    QTest::newRow("overlong line after a good one")
        << "-"
        << "reg read 1 0xfe\n" + QByteArray(70000, 'a') << "standard input: line 2 is longer than 64 KiB"
        << "0x24";
}

void TestCli::batchInputThatIsRefused()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, input);
    QFETCH(QString, problem);
    QFETCH(QString, out);
    // The "." row passes the temporary folder itself, "-" is passed on as standard input, and any
    // other name is first written as a file; only the "-" rows get the input on standard input.
    QString path = file;
    if (file == ".")
        path = dir.path();
    else if (file != "-")
        path = writeFile(file, input);
    const CliRun run = CliProcess::run({"--sim", "batch", path}, file == "-" ? input : QByteArray());
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.errText().contains(problem.arg(path)), qPrintable(run.errText()));
    QCOMPARE(run.outText(), out);
}

void TestCli::controlCharactersAreEscaped()
{
    // The bad address holds the raw bytes ESC and BEL; the error must show them as the text \x1b
    // and \x07 and never emit them, since a terminal would act on them (ESC [2J clears the
    // screen).
    const CliRun run = CliProcess::run({"--sim", "batch"}, "reg read 1 \x1b[2J\x07\n");
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.errText().contains("\\x1b[2J\\x07"), qPrintable(run.errText()));
    QVERIFY(!run.err.contains('\x1b') && !run.err.contains('\x07'));
}

// The adapter is opened once for the whole batch, whatever the number of lines.
void TestCli::batchUsesOneConnection()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Enabling the tarnlink.cli debug category makes the tool log each link open on standard
    // error, which the count below relies on.
    environment.insert("QT_LOGGING_RULES", "tarnlink.cli.debug=true");
    const CliRun run =
        CliProcess::run({"--sim", "batch"}, "reg read 1 0xfe\nlist\nreg write 2 1 1\nreg read 2 1\n", environment);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.outText().split('\n').size(), 4);
    // One open line across four commands, list among them, means every line shares the single
    // connection.
    QCOMPARE(run.errText().count("link \"spi\" open:"), 1);
}

void TestCli::batchFileMissing()
{
    const QString path = dir.filePath("nothing-here.txt");
    const CliRun run = CliProcess::run({"--sim", "batch", path});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.errText().contains(QString("cannot read batch file %1: no such file").arg(path)),
             qPrintable(run.errText()));
}

// A capture file in pcap format, one record per report each way at least.
void TestCli::traceRecordsTheRun()
{
    const QString path = dir.filePath("run.pcap");
    const CliRun run = CliProcess::run({"--sim", "--trace", path, "reg", "read", "1", "0xfe"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.outText(), QString("0x24"));
    QFile capture(path);
    QVERIFY(capture.open(QIODevice::ReadOnly));
    const QByteArray bytes = capture.readAll();
    const QByteArray magic = bytes.left(4);
    // The first four bytes are the pcap magic number as stored in little-endian order; the two
    // accepted values are the microsecond and nanosecond forms.
    QVERIFY2(magic == QByteArray::fromHex("d4c3b2a1") || magic == QByteArray::fromHex("4d3cb2a1"),
             magic.toHex().constData());
    // Header of 24 bytes, then at least the read command and its answer.
    QVERIFY(bytes.size() > 24 + 2 * (16 + 64));
}

void TestCli::traceFileThatCannotBeWritten()
{
    // The folder does not exist, so the trace file cannot be created; the run stops with exit 2,
    // names the path and prints no register value.
    const QString path = dir.filePath("no-such-folder/run.pcap");
    const CliRun run = CliProcess::run({"--sim", "--trace", path, "reg", "read", "1", "0xfe"});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.errText().contains(QString("trace file %1").arg(path)), qPrintable(run.errText()));
    QVERIFY(run.out.isEmpty());
}

// With fixed pauses the adapter's 100 ms before every answer is kept.
void TestCli::usbFixedPausesAreKept()
{
    // The clock includes process start-up, so only a lower bound is checked: three reads each held
    // at least 100 ms give 300 ms.
    QElapsedTimer clock;
    clock.start();
    const CliRun fixed = CliProcess::run({"--sim", "--link", "usb", "--usb-timing", "fixed", "batch"},
                                         "reg read 1 0xfe\nreg read 1 0xff\nreg read 1 0xfe\n");
    QVERIFY(clock.elapsed() >= 300);
    QCOMPARE(fixed.exitCode, 0);
    QCOMPARE(fixed.outText().split('\n'), (QStringList{"0x24", "0x80", "0x24"}));

    // With fast timing the read still answers correctly; its time is not measured.
    const CliRun fast = CliProcess::run({"--sim", "--link", "usb", "--usb-timing", "fast", "reg", "read", "1", "0xff"});
    QCOMPARE(fast.exitCode, 0);
    QCOMPARE(fast.outText(), QString("0x80"));
    // --usb-timing on the default spi link is a usage error.
    const CliRun wrongLink = CliProcess::run({"--sim", "--usb-timing", "fixed", "reg", "read", "1", "0xff"});
    QCOMPARE(wrongLink.exitCode, 2);
    QVERIFY(wrongLink.errText().contains("--usb-timing applies to --link usb"));
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"

// SPDX-License-Identifier: Apache-2.0
// Register dump and load through the real tarnlink-cli executable on the
// simulated bench.
#include "CliProcess.h"
#include "support/FileSizeLimit.h"

#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <future>
#include <sys/stat.h>
#include <unistd.h>

// Each test runs the real executable; dir holds the files the tests make, shared by all of them.
class TestCliRegisters : public QObject
{
    Q_OBJECT

private slots:
    void dumpWritesTheRegisterFileFormat_data();
    void dumpWritesTheRegisterFileFormat();
    void dumpThenLoadRoundTrip();
    void loadDryRunWritesNothing();
    void dumpToStandardOutput();
    void failedDumpLeavesNoFile();
    void badDefinitionAndDumpFiles_data();
    void badDefinitionAndDumpFiles();
    void dumpOnAFullDiskKeepsTheOldFile();
    void dumpToDevicesInPlace();
    void dumpIntoAFifo();
    void dumpOverTheDefinitionIsRefused_data();
    void dumpOverTheDefinitionIsRefused();
    void standardOutputErrorsFail();
    void checkListsEveryProblem();
    void checkOfAValidFile();
    void dumpAndLoadWarnOrRefuseUnderStrict();
    void loadRefusesValuesThatDoNotFit_data();
    void loadRefusesValuesThatDoNotFit();
    void loadFromStandardInput();
    void roundTripWithAChineseName();
    void chineseNamesReadAlikeInGbkAndUtf8();

private:
    // Writes content to dir under name and returns the full path, which callers pass straight to
    // the CLI.
    QString file(const QString &name, const QByteArray &content);
    // Returns "<missing>" for a file that cannot be opened, so a comparison against expected
    // content fails visibly instead of matching an empty file.
    QByteArray contentOf(const QString &path) const;
    // Hidden and System entries are included so leftover temporary files show up, and so does a
    // FIFO such as dump.fifo, which a plain Files filter would leave out.
    QStringList filesIn(const QString &folder) const;

    QTemporaryDir dir;
};

QString TestCliRegisters::file(const QString &name, const QByteArray &content)
{
    const QString path = dir.filePath(name);
    QFile out(path);
    if (out.open(QIODevice::WriteOnly))
        out.write(content);
    return path;
}

QByteArray TestCliRegisters::contentOf(const QString &path) const
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
}

QStringList TestCliRegisters::filesIn(const QString &folder) const
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Each row gives the link, the definition fixture, the batch writes and the exact dump expected:
// an 8-bit register dumps two hex digits, so 7 becomes "07", a 32-bit one eight digits, and a
// register never written dumps as zeros.
void TestCliRegisters::dumpWritesTheRegisterFileFormat_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("definition");
    QTest::addColumn<QString>("writes");
    QTest::addColumn<QByteArray>("dump");
    QTest::newRow("8-bit over spi") << "spi"
                                    << "cli_dig.ini"
                                    << "reg write dig 0x10 0x5b\nreg write dig 0x11 7\n"
                                    << QByteArray("CTRL,5b\nGAIN,07\nTRIM,00\n");
    QTest::newRow("32-bit over usb") << "usb"
                                     << "cli_ana.ini"
                                     << "reg write ana 2 0x2f42a000\n"
                                     << QByteArray("PLL,2f42a000\nBIAS,00000000\n");
}

void TestCliRegisters::dumpWritesTheRegisterFileFormat()
{
    QFETCH(QString, link);
    QFETCH(QString, definition);
    QFETCH(QString, writes);
    QFETCH(QByteArray, dump);
    const QString out = dir.filePath(QString("format-%1.txt").arg(link));
    // The dump command is appended to the writes, so for the spi row the batch is the two writes
    // followed by "reg dump <fixture> <out>".
    const CliRun run =
        CliProcess::run({"--sim", "--link", link, "batch"},
                        (writes + QString("reg dump %1 %2\n").arg(CliProcess::fixture(definition), out)).toUtf8());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(contentOf(out), dump);
}

// --sim state lives for one run, so the dump is loaded into a fresh chip.
void TestCliRegisters::dumpThenLoadRoundTrip()
{
    const QString definition = CliProcess::fixture("cli_dig.ini");
    const QString first = dir.filePath("first.txt");
    const QString second = dir.filePath("second.txt");
    // The first run writes 0x81, 0x34 and 0xfe to addresses 0x10, 0x11 and 0x20 and dumps them to
    // first.
    const CliRun dump = CliProcess::run(
        {"--sim", "batch"},
        QString("reg write dig 0x10 0x81\nreg write dig 0x11 0x34\nreg write dig 0x20 0xfe\nreg dump %1 %2\n")
            .arg(definition, first)
            .toUtf8());
    QCOMPARE(dump.exitCode, 0);
    // The second run loads first into a new chip, dumps it to second and reads 0x20 back, giving
    // three JSON lines.
    const CliRun load = CliProcess::run(
        {"--sim", "--json", "batch"},
        QString("reg load %1 %2\nreg dump %1 %3\nreg read dig 0x20\n").arg(definition, first, second).toUtf8());
    QCOMPARE(load.exitCode, 0);
    QCOMPARE(contentOf(second), contentOf(first));
    // The dump names the registers at 0x10, 0x11 and 0x20 as CTRL, GAIN and TRIM, with two hex
    // digits each.
    QCOMPARE(contentOf(first), QByteArray("CTRL,81\nGAIN,34\nTRIM,fe\n"));
    const QList<QJsonObject> lines = load.jsonLines();
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0].value("registers").toArray().size(), 3);
    // The first JSON line is the load's, and it reports a real write, not a dry run.
    QCOMPARE(lines[0].value("dryRun").toBool(), false);
    QCOMPARE(lines[2].value("hex").toString(), QString("0xfe"));
}

void TestCliRegisters::loadDryRunWritesNothing()
{
    // The dump holds an unknown name between two known ones; the dry run lists only the known
    // ones, in file order, with CTRL's 3 shown as 0x03.
    const QString dumpFile = file("dry.txt", "GAIN,44\nunknown,1\nCTRL,3\n");
    const CliRun run = CliProcess::run({"--sim", "batch"}, QString("reg load %1 %2 --dry-run\nreg read dig 0x11\n")
                                                               .arg(CliProcess::fixture("cli_dig.ini"), dumpFile)
                                                               .toUtf8());
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.outText().split('\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QString("would write: GAIN = 0x44, CTRL = 0x03"));
    // GAIN at 0x11 still reads 0x00, so the dry run wrote nothing.
    QCOMPARE(lines[1], QString("0x00"));
}

void TestCliRegisters::dumpToStandardOutput()
{
    // With no output path the dump goes to standard output and, unlike dumping to a path, no
    // "dumped" summary follows it.
    const CliRun run = CliProcess::run({"--sim", "reg", "dump", CliProcess::fixture("cli_dig.ini")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.outText(), QString("CTRL,00\nGAIN,00\nTRIM,00"));
}

void TestCliRegisters::failedDumpLeavesNoFile()
{
    const QString out = dir.filePath("never.txt");
    const CliRun run =
        CliProcess::run({"--sim", "--sim-fault", "no-answer", "reg", "dump", CliProcess::fixture("cli_dig.ini"), out});
    QCOMPARE(run.exitCode, 4);
    QVERIFY2(run.errText().contains("reading register CTRL failed"), qPrintable(run.errText()));
    QVERIFY(!QFile::exists(out));
}

void TestCliRegisters::badDefinitionAndDumpFiles_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("problem");
    // The path does not exist, and its name carries the _dig type, so the only problem is the
    // missing file.
    const QString missing = QDir::temp().filePath("tarnlink-no-such-definition-dig.ini");
    QTest::newRow("definition missing") << QStringList{"reg", "dump", missing}
                                        << QString("definition file %1: no such file").arg(missing);
    // plain.ini has a register but no type in its name.
    QTest::newRow("no type in the name") << QStringList{"reg", "dump", "@plain.ini"}
                                         << "its name says no register type";
    QTest::newRow("no registers") << QStringList{"reg", "dump", "@empty_dig.ini"} << "no [Register0] group";
    QTest::newRow("dump missing") << QStringList{"reg", "load", "#cli_dig.ini", "@absent.txt"} << "no such file";
    QTest::newRow("dump names no register")
        << QStringList{"reg", "load", "#cli_dig.ini", "@strangers.txt"} << "no line names a register";
}

// "@name" is a file made here, "#name" a fixture.
void TestCliRegisters::badDefinitionAndDumpFiles()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, problem);
    // These files are written again for each row; a row's "@" arguments point at them.
    file("plain.ini", "[Register0]\nName=A\nAddr=1\n");
    file("empty_dig.ini", "; nothing\n");
    file("strangers.txt", "NOBODY,1\nNOONE,2\n");
    // Turns each "@" or "#" argument into a full path before the run; other arguments pass
    // unchanged.
    for (QString &argument : arguments) {
        if (argument.startsWith('@'))
            argument = dir.filePath(argument.mid(1));
        else if (argument.startsWith('#'))
            argument = CliProcess::fixture(argument.mid(1));
    }
    const CliRun run = CliProcess::run(QStringList{"--sim"} + arguments);
    // Every bad file ends with exit code 2 and a message naming the problem.
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.errText().contains(problem), qPrintable(run.errText()));
}

// The temporary copy fails past the limit; the old dump stays whole and
// nothing is left beside it.
void TestCliRegisters::dumpOnAFullDiskKeepsTheOldFile()
{
    // A folder of its own, so the final listing can show nothing but keep.txt.
    QTemporaryDir folder;
    const QString out = folder.filePath("keep.txt");
    // The old file is longer than a fresh dump and ends in 100 '#' bytes, so a partial overwrite
    // would show in the comparison.
    const QByteArray old = "CTRL,12\nGAIN,34\nTRIM,56\n" + QByteArray(100, '#');
    QFile file(out);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
    file.close();
    // Skips the test where a file size limit cannot be set for the child.
    SKIP_WITHOUT_FILE_SIZE_LIMIT();
    const CliRun run =
        CliProcess::runWithFileSizeLimit({"--sim", "reg", "dump", CliProcess::fixture("cli_dig.ini"), out}, 10);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.errText().contains(out + ": File too large; nothing was replaced"), qPrintable(run.errText()));
    QVERIFY(!run.outText().contains("dumped"));
    QCOMPARE(contentOf(out), old);
    // The temporary copy was removed, not left beside the old file.
    QCOMPARE(filesIn(folder.path()), QStringList{"keep.txt"});
}

void TestCliRegisters::dumpToDevicesInPlace()
{
    // Writing to /dev/full fails with ENOSPC, reported as exit code 2.
    const CliRun full = CliProcess::run({"--sim", "reg", "dump", CliProcess::fixture("cli_dig.ini"), "/dev/full"});
    QCOMPARE(full.exitCode, 2);
    QVERIFY2(full.errText().contains("/dev/full: No space left on device"), qPrintable(full.errText()));
    const CliRun null = CliProcess::run({"--sim", "reg", "dump", CliProcess::fixture("cli_dig.ini"), "/dev/null"});
    QCOMPARE(null.exitCode, 0);
    struct stat info;
    // /dev/null is still a character device, so the dump wrote into it in place and did not
    // replace it with a regular file.
    QVERIFY(stat("/dev/null", &info) == 0 && S_ISCHR(info.st_mode));
    const CliRun out = CliProcess::run({"--sim", "reg", "dump", CliProcess::fixture("cli_dig.ini"), "/dev/stdout"});
    QCOMPARE(out.exitCode, 0);
    // Dumped to /dev/stdout, the dump and its summary line both appear on standard output.
    QCOMPARE(out.outText(), QString("CTRL,00\nGAIN,00\nTRIM,00\n3 registers dumped to /dev/stdout"));
}

void TestCliRegisters::dumpIntoAFifo()
{
    QTemporaryDir folder;
    const QString fifo = folder.filePath("dump.fifo");
    QVERIFY(mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    // Opening a FIFO blocks until both ends are open, so the reader runs on its own thread while
    // the CLI writes; without it the run would hang.
    std::future<QByteArray> reader = std::async(std::launch::async, [this, fifo] { return contentOf(fifo); });
    const CliRun run = CliProcess::run({"--sim", "reg", "dump", CliProcess::fixture("cli_dig.ini"), fifo});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(reader.get(), QByteArray("CTRL,00\nGAIN,00\nTRIM,00\n"));
    struct stat info;
    // The path is still a FIFO, not replaced by a regular file, and nothing else was left in the
    // folder.
    QVERIFY(stat(QFile::encodeName(fifo).constData(), &info) == 0 && S_ISFIFO(info.st_mode));
    QCOMPARE(filesIn(folder.path()), QStringList{"dump.fifo"});
}

void TestCliRegisters::dumpOverTheDefinitionIsRefused_data()
{
    // Four ways for the output path to reach the definition file: the same path, a symbolic link,
    // a hard link, and a path with "/./" in it.
    QTest::addColumn<QString>("how");
    QTest::newRow("same name") << "same";
    QTest::newRow("symbolic link") << "symlink";
    QTest::newRow("hard link") << "hardlink";
    QTest::newRow("other spelling") << "spelling";
}

void TestCliRegisters::dumpOverTheDefinitionIsRefused()
{
    QFETCH(QString, how);
    QTemporaryDir folder;
    // A copy in a temporary folder, so a dump that was not refused would only damage the copy.
    const QString definition = folder.filePath("bank_dig.ini");
    QVERIFY(QFile::copy(CliProcess::fixture("cli_dig.ini"), definition));
    const QByteArray original = contentOf(definition);
    QString out = definition;
    if (how == "symlink")
        QVERIFY(QFile::link(definition, out = folder.filePath("out.txt")));
    else if (how == "hardlink")
        QVERIFY(::link(QFile::encodeName(definition).constData(),
                       QFile::encodeName(out = folder.filePath("out.txt")).constData())
                == 0);
    else if (how == "spelling")
        out = folder.path() + "/./bank_dig.ini";
    const CliRun run = CliProcess::run({"--sim", "reg", "dump", definition, out});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.errText().contains("is the definition file itself"), qPrintable(run.errText()));
    // The definition is byte for byte unchanged after the refusal.
    QCOMPARE(contentOf(definition), original);
}

void TestCliRegisters::standardOutputErrorsFail()
{
    QProcess process;
    // Standard output goes to /dev/full, so the CLI's own writes to standard output fail.
    process.setStandardOutputFile("/dev/full");
    process.start(CliProcess::program(), {"--sim", "reg", "dump", CliProcess::fixture("cli_dig.ini")});
    QVERIFY(process.waitForFinished(120000));
    QCOMPARE(process.exitCode(), 2);
    QVERIFY2(process.readAllStandardError().contains("standard output: No space left on device"), "no reason given");
}

void TestCliRegisters::checkListsEveryProblem()
{
    // check reads only the definition, so no --sim bench is needed.
    const QString definition = CliProcess::fixture("check_dig.ini");
    const CliRun run = CliProcess::run({"reg", "check", definition});
    QCOMPARE(run.exitCode, 1);
    // A line of 0 marks a problem of the whole file, printed as "path: " with no line number.
    struct Expected
    {
        int line;
        const char *text;
    };
    const Expected expected[] = {
        {0, "[Register4] is missing"},
        {8, "[Register0] Seg2 has 4 \"|\"-separated items, not 5: field left out"},
        {9, "[Register0] Seg3 bit range \"0:3\": the lower bit comes first: field left out"},
        {12, "[Register1] Addr \"1AH\" is not a hex number: address 0 is used"},
        {14, "[Register1] Seg1 default 0x1ff does not fit the field's 8 bits"},
        {15, "[Register1] fields GAIN (bits 7:0) and LOW (bits 3:0) overlap"},
        {17, "[Register2] is named \"ctrl\" like [Register0] (line 3)"},
        {18, "[Register2] Addr \"0x110\" is above 0xff: the chip gets address 0x10"},
        {18, "[Register2] has address 0x10 like [Register0] (line 2)"},
        {20, "[Register2] Seg1 bits 15:8 reach above the 8-bit register"},
        {21, "[Register3] has no Name"},
        {22, "[Register3] has address 0x00 like [Register1] (line 10)"},
        {23, "neither a [group] nor a key=value line; ignored"},
        {24, "[Info] is no register group"},
    };
    const QStringList lines = run.outText().split('\n');
    // One output line per expected problem, no more and no fewer.
    QCOMPARE(lines.size(), int(std::size(expected)));
    for (int i = 0; i < lines.size(); ++i) {
        const QString prefix =
            expected[i].line ? QString("%1:%2: ").arg(definition).arg(expected[i].line) : definition + ": ";
        QVERIFY2(lines[i].startsWith(prefix + expected[i].text), qPrintable(lines[i]));
    }
    // The summary on standard error counts the same 14 problems as the list.
    QVERIFY2(run.errText().contains(QString("14 problems in %1").arg(definition)), qPrintable(run.errText()));

    const CliRun json = CliProcess::run({"--json", "reg", "check", definition});
    QCOMPARE(json.exitCode, 1);
    const QJsonArray problems = json.jsonLines().value(0).value("problems").toArray();
    QCOMPARE(problems.size(), 14);
    QCOMPARE(problems[3].toObject().value("line").toInt(), 12);
}

void TestCliRegisters::checkOfAValidFile()
{
    const CliRun run = CliProcess::run({"reg", "check", CliProcess::fixture("cli_dig.ini")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.outText(), CliProcess::fixture("cli_dig.ini") + ": 3 registers, no problems");
    QVERIFY(run.errorLines().isEmpty());
}

void TestCliRegisters::dumpAndLoadWarnOrRefuseUnderStrict()
{
    const QString definition = CliProcess::fixture("check_dig.ini");
    // Without --strict, the dump prints one warning per problem, 14 in all, and still succeeds.
    const CliRun dump = CliProcess::run({"--sim", "reg", "dump", definition});
    QCOMPARE(dump.exitCode, 0);
    QCOMPARE(dump.errText().count("tarnlink-cli: warning: " + definition), 14);
    const CliRun strict = CliProcess::run({"--sim", "reg", "dump", definition, "--strict"});
    QCOMPARE(strict.exitCode, 2);
    QVERIFY(strict.out.isEmpty());
    QVERIFY2(strict.errText().contains("tarnlink-cli: reg dump: --strict: ")
                 && strict.errText().contains(definition + ":8: "),
             qPrintable(strict.errText()));

    const QString strangers = file("strangers-and-ctrl.txt", "CTRL,5\nNOBODY,1\n");
    const CliRun load = CliProcess::run({"--sim", "reg", "load", CliProcess::fixture("cli_dig.ini"), strangers});
    QCOMPARE(load.exitCode, 0);
    // Only CTRL is written; the unknown name is skipped with a warning naming its line.
    QCOMPARE(load.outText(), QString("1 registers written"));
    QCOMPARE(
        load.errorLines(),
        QStringList{QString("tarnlink-cli: warning: %1:2: no register is named \"NOBODY\": skipped").arg(strangers)});
    const CliRun strictLoad =
        CliProcess::run({"--sim", "reg", "load", CliProcess::fixture("cli_dig.ini"), strangers, "--strict"});
    QCOMPARE(strictLoad.exitCode, 2);
    QVERIFY(strictLoad.out.isEmpty());

    // Bits that no field covers are written as 0, as the register page does: said, not hidden.
    const QString partial = file("partial_dig.ini", "[Register0]\nName=A\nAddr=10h\nBitNumber=8\nSegNumber=1\n"
                                                    "Seg1=LOW|3:0|0|RW|\n");
    // A is 0xf5 but field LOW covers only bits 3:0, so 0xf5 & 0x0f = 0x05 is written and the
    // warning names the uncovered bits 0xf0.
    const QString values = file("partial.txt", "A,f5\n");
    const CliRun uncovered = CliProcess::run(
        {"--sim", "batch"}, QString("reg load %1 %2\nreg read dig 0x10\n").arg(partial, values).toUtf8());
    QCOMPARE(uncovered.exitCode, 0);
    QCOMPARE(uncovered.outText(), QString("1 registers written\n0x05"));
    QCOMPARE(uncovered.errorLines(),
             QStringList{QString("tarnlink-cli: warning: %1:1: bits 0xf0 of A lie in no field of the definition: "
                                 "a write sends them as 0")
                             .arg(values)});
}

void TestCliRegisters::loadRefusesValuesThatDoNotFit_data()
{
    // Each row is a dump file and the problem text its refusal must contain.
    QTest::addColumn<QByteArray>("dump");
    QTest::addColumn<QString>("problem");
    QTest::newRow("not a number") << QByteArray("GAIN,7\nTRIM,zz\n") << ":2: value \"zz\" of TRIM is not a hex number";
    QTest::newRow("too wide") << QByteArray("CTRL,0x1ff\n") << ":1: value 0x1ff of CTRL does not fit 8 bits";
    QTest::newRow("empty value") << QByteArray("GAIN,\n") << ":1: value \"\" of GAIN is not a hex number";
    // The length 8 keeps the NUL and the newline after it; without the length the array would end
    // at the NUL.
    QTest::newRow("NUL byte") << QByteArray("GAIN,7\0\n", 8) << "line 1 holds a NUL byte";
}

// Nothing reaches the chip: the read-back in the same batch is still 0.
void TestCliRegisters::loadRefusesValuesThatDoNotFit()
{
    QFETCH(QByteArray, dump);
    QFETCH(QString, problem);
    // The file name comes from the row's tag, with spaces as dashes, e.g.
    // refused-not-a-number.txt.
    const QString path = file(QString("refused-%1.txt").arg(QString(QTest::currentDataTag()).replace(' ', '-')), dump);
    const CliRun run = CliProcess::run(
        {"--sim", "batch", "--keep-going"},
        QString("reg load %1 %2\nreg read dig 0x11\n").arg(CliProcess::fixture("cli_dig.ini"), path).toUtf8());
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.errText().contains("standard input line 1: ") && run.errText().contains(problem),
             qPrintable(run.errText()));
    QCOMPARE(run.outText(), QString("0x00"));
}

void TestCliRegisters::loadFromStandardInput()
{
    // "-" in place of a dump path reads the dump from standard input.
    const CliRun run = CliProcess::run({"--sim", "--json", "reg", "load", CliProcess::fixture("cli_dig.ini"), "-"},
                                       "GAIN,44\nTRIM,2\n");
    QCOMPARE(run.exitCode, 0);
    const QJsonArray registers = run.jsonLines().value(0).value("registers").toArray();
    QCOMPARE(registers.size(), 2);
    // Registers are reported in input order, so GAIN, given first, is entry 0.
    QCOMPARE(registers[0].toObject().value("hex").toString(), QString("0x44"));
    // In a batch read from standard input, "-" is the batch itself.
    const CliRun batch = CliProcess::run({"--sim", "batch"},
                                         QString("reg load %1 -\n").arg(CliProcess::fixture("cli_dig.ini")).toUtf8());
    // Inside a batch read from standard input, "-" would be the batch itself, so the load is
    // refused with exit code 2.
    QCOMPARE(batch.exitCode, 2);
    QVERIFY2(batch.errText().contains("which holds this batch"), qPrintable(batch.errText()));
}

// A GBK definition file with a Chinese register name: the dump loads back
// every register, and a second dump equals the first.
void TestCliRegisters::roundTripWithAChineseName()
{
    const QString text =
        QString::fromUtf8("[Register0]\nName=CTRL\nAddr=10h\nBitNumber=8\nSegNumber=1\nSeg1=V|7:0|0|RW|\n"
                          "[Register1]\nName=增益\nAddr=11h\nSegNumber=1\nSeg1=V|7:0|0|RW|\n"
                          "[Register2]\nName=TRIM\nAddr=20h\nSegNumber=1\nSeg1=V|7:0|0|RW|\n");
    // The definition file is written in GBK, not UTF-8.
    const QString definition = file("chinese_dig.ini", QTextCodec::codecForName("GBK")->fromUnicode(text));
    const QString first = dir.filePath("chinese-first.txt");
    const QString second = dir.filePath("chinese-second.txt");
    const CliRun dump = CliProcess::run(
        {"--sim", "batch"}, QString("reg write dig 0x10 0x81\nreg write dig 0x11 0x34\nreg write dig 0x20 0xfe\n"
                                    "reg dump %1 %2\n")
                                .arg(definition, first)
                                .toUtf8());
    QCOMPARE(dump.exitCode, 0);
    // The dump is decoded with the locale's encoding, so its names are expected in that encoding,
    // not in the definition's GBK.
    QCOMPARE(QString::fromLocal8Bit(contentOf(first)), QString::fromUtf8("CTRL,81\n增益,34\nTRIM,fe\n"));
    const CliRun load =
        CliProcess::run({"--sim", "--json", "batch"},
                        QString("reg load %1 %2\nreg dump %1 %3\n").arg(definition, first, second).toUtf8());
    QCOMPARE(load.exitCode, 0);
    // Loading the dump gives no warnings, so the Chinese name matched its register.
    QVERIFY2(load.errorLines().isEmpty(), load.err.constData());
    QCOMPARE(load.jsonLines().value(0).value("registers").toArray().size(), 3);
    // The second dump, made after loading, equals the first byte for byte.
    QCOMPARE(contentOf(second), contentOf(first));
}

// A definition file saved as UTF-8 (with or without a byte-order mark) gives
// the names the same file gives as GBK, and reports no encoding problem.
void TestCliRegisters::chineseNamesReadAlikeInGbkAndUtf8()
{
    const QString text =
        QString::fromUtf8("[Register0]\nName=增益\nAddr=10h\nBitNumber=8\nSegNumber=1\nSeg1=V|7:0|0|RW|接收增益\n"
                          "[Register1]\nName=信道\nAddr=11h\nSegNumber=1\nSeg1=V|7:0|0|RW|\n");
    // The same text three ways: GBK, UTF-8, and UTF-8 preceded by the byte-order mark EF BB BF.
    const QVector<QPair<QString, QByteArray>> files{
        {"gbk_dig.ini", QTextCodec::codecForName("GBK")->fromUnicode(text)},
        {"utf8_dig.ini", text.toUtf8()},
        {"bom_dig.ini", "\xEF\xBB\xBF" + text.toUtf8()},
    };
    for (const auto &named : files) {
        const QString definition = file(named.first, named.second);
        const CliRun dump = CliProcess::run({"--sim", "--json", "reg", "dump", definition});
        QCOMPARE(dump.exitCode, 0);
        const QJsonArray registers = dump.jsonLines().value(0).value("registers").toArray();
        QStringList names;
        for (const QJsonValue &entry : registers)
            names << entry.toObject().value("name").toString();
        // Every encoding gives the same two names, in file order.
        QCOMPARE(names, (QStringList{QString::fromUtf8("增益"), QString::fromUtf8("信道")}));
        const CliRun check = CliProcess::run({"--json", "reg", "check", definition});
        // The check finds no problem for any of the three encodings.
        QVERIFY2(check.exitCode == 0, check.out.constData());
        QCOMPARE(contentOf(definition), named.second); // only read
    }
}

QTEST_GUILESS_MAIN(TestCliRegisters)
#include "tst_cliregisters.moc"

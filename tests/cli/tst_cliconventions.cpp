// SPDX-License-Identifier: Apache-2.0
// Conventions of tarnlink-cli that every command shares: how numbers are
// written, what --quiet and --verbose leave on each stream, that the manual
// page and the help know every option, and that the job's step tags stay
// inside the engine.
#include "CliProcess.h"
#include "support/WorkingFolder.h"

#include "cli/CliCommandInfo.h"
#include "cli/CliNumber.h"
#include "cli/CliRequest.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <pty.h>
#include <unistd.h>

namespace {
// A run as a user starts it: no logging rules of the test environment.
QProcessEnvironment userEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // These two variables would change which engine lines appear and how they are formatted, and
    // the stream checks below compare against both.
    environment.remove("QT_LOGGING_RULES");
    environment.remove("QT_MESSAGE_PATTERN");
    return environment;
}

CliRun runAsUser(const QStringList &arguments, const QByteArray &input = QByteArray())
{
    // The input goes to the tool as standard input, which the batch rows read their commands from.
    return CliProcess::run(arguments, input, userEnvironment());
}

QStringList lines(const QByteArray &bytes)
{
    // Skipping empty parts keeps the trailing newline, or a blank line, from counting as an output
    // line.
    return QString::fromLocal8Bit(bytes).split('\n', Qt::SkipEmptyParts);
}

// "@writeFlash@", "@resetDut"; not the address in "write flash fail @0x0000017a".
const QRegularExpression stepTag("@[A-Za-z]\\w*@?");

// Words that stand for an option in the groff source: "\-\-sim\-fault".
QSet<QString> optionsInManualPage(const QString &source)
{
    QString text = source;
    // This runs before the font escapes are removed, and no font escape contains \- itself.
    text.replace("\\-", "-");
    // Font changes: \fB, \fI, \fR, \fP, \f(CW, \f[CB].
    text.remove(QRegularExpression("\\\\f(\\(..|\\[[^]]*\\]|.)"));
    QSet<QString> names;
    // The character before the dashes may be neither a word character nor a hyphen, which is why
    // font escapes go first: in "\fB--json" the B would block the match. Names must start with a
    // lowercase letter.
    const QRegularExpression option("(?:^|[^\\w-])--([a-z][a-z0-9-]*)");
    for (auto it = option.globalMatch(text); it.hasNext();)
        names << it.next().captured(1);
    return names;
}
} // namespace

// The slots either run the built tool under --sim with the user's environment, or call CliNumber,
// CliRequest and CliCommandInfo directly, and check what each shared convention leaves on output.
class TestCliConventions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void numberParsing_data();
    void numberParsing();
    void numbersOnTheCommandLine_data();
    void numbersOnTheCommandLine();
    void quietAndVerboseStreams_data();
    void quietAndVerboseStreams();
    void verboseKeepsStandardOutputForJson();
    void barOnATerminalAtNormalDetailOnly_data();
    void barOnATerminalAtNormalDetailOnly();
    void quietAndVerboseRefusedWhereTheyMakeNoSense_data();
    void quietAndVerboseRefusedWhereTheyMakeNoSense();
    void manualPageListsEveryOption();
    void helpNamesEveryOption();
    void commandHelpRefersToTheCommonOptions();
    void noStepTagsInOutput_data();
    void noStepTagsInOutput();

private:
    QString image(const QString &name, int size);

    // This is the folder for the images and the trace; initTestCase stops every test when isValid
    // reports false.
    WorkingFolder dir;
};

void TestCliConventions::initTestCase()
{
    QVERIFY(dir.isValid());
}

// Writes size bytes of the pattern i*7+3, kept modulo 256 by the char cast: 3, 10, 17, and so on,
// with byte 37 (262) stored as 6. It returns an empty path when the file cannot be opened.
QString TestCliConventions::image(const QString &name, int size)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + 3);
    file.write(bytes);
    return path;
}

void TestCliConventions::numberParsing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qulonglong>("maximum");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<qulonglong>("value");
    QTest::addColumn<QString>("problem");
    // Each maximum is carried as qulonglong and cast to uint32_t when parsed; "any" is the largest
    // 32-bit value, so only the 32-bit limit applies.
    const qulonglong any = UINT32_MAX;
    QTest::newRow("zero") << "0" << any << true << 0ull << "";
    QTest::newRow("decimal") << "200" << any << true << 200ull << "";
    QTest::newRow("spaces around") << " 42 " << any << true << 42ull << "";
    QTest::newRow("hex") << "0xc8" << any << true << 200ull << "";
    QTest::newRow("hex upper case") << "0XC8" << any << true << 200ull << "";
    QTest::newRow("hex zero with zeros") << "0x0000" << any << true << 0ull << "";
    QTest::newRow("hex leading zeros") << "0x00ff" << any << true << 255ull << "";
    QTest::newRow("binary") << "0b11001000" << any << true << 200ull << "";
    QTest::newRow("binary upper case") << "0B101" << any << true << 5ull << "";
    QTest::newRow("binary zero") << "0b0" << any << true << 0ull << "";
    QTest::newRow("largest 32-bit") << "0xffffffff" << any << true << 0xffffffffull << "";
    QTest::newRow("at the maximum") << "255" << 255ull << true << 255ull << "";
    // A decimal number with a leading zero is refused, so "010" is read as neither 8 nor 10; zeros
    // after 0x are allowed, as the rows above show.
    QTest::newRow("octal-looking") << "010" << any << false << 0ull << "a leading 0 does not make an octal number";
    QTest::newRow("two zeros") << "00" << any << false << 0ull << "a leading 0";
    QTest::newRow("octal-looking too big") << "0400" << 255ull << false << 0ull << "a leading 0";
    QTest::newRow("over the maximum") << "256" << 255ull << false << 0ull << "larger than 255";
    // Above 32 bits, the reason names the 32-bit limit, which here equals the maximum.
    QTest::newRow("over 32 bits") << "0x100000000" << any << false << 0ull << "larger than 4294967295";
    QTest::newRow("empty") << "" << any << false << 0ull << "no digits";
    QTest::newRow("hex prefix alone") << "0x" << any << false << 0ull << "no digits";
    QTest::newRow("binary prefix alone") << "0b" << any << false << 0ull << "no digits";
    QTest::newRow("binary with a 2") << "0b102" << any << false << 0ull << "\"2\" is not a binary digit";
    QTest::newRow("hex with a g") << "0x1g" << any << false << 0ull << "\"g\" is not a hexadecimal digit";
    QTest::newRow("trailing text") << "12ab" << any << false << 0ull << "\"a\" is not a decimal digit";
    QTest::newRow("sign") << "+5" << any << false << 0ull << "\"+\" is not a decimal digit";
    QTest::newRow("negative") << "-5" << any << false << 0ull << "\"-\" is not a decimal digit";
    QTest::newRow("space inside") << "1 2" << any << false << 0ull << "\" \" is not a decimal digit";
    // U+0661 is a Unicode decimal digit outside 0-9 and must be refused like any letter.
    QTest::newRow("other script's digit")
        << QString::fromUtf8("\u0661") << any << false << 0ull << "not a decimal digit";
}

void TestCliConventions::numberParsing()
{
    QFETCH(QString, text);
    QFETCH(qulonglong, maximum);
    QFETCH(bool, accepted);
    QFETCH(qulonglong, value);
    QFETCH(QString, problem);
    QString why;
    // The reason is written only on refusal. Accepted rows check that it stayed empty, and refused
    // rows check that it contains the problem text.
    const auto parsed = CliNumber::parse(text, uint32_t(maximum), &why);
    QCOMPARE(parsed.has_value(), accepted);
    if (accepted) {
        QCOMPARE(qulonglong(*parsed), value);
        QVERIFY2(why.isEmpty(), qPrintable(why));
    } else {
        QVERIFY2(why.contains(problem), qPrintable(why));
    }
}

// Every place that takes a number refuses the ambiguous form with the reason.
void TestCliConventions::numbersOnTheCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("expected");
    const QString leadingZero = "a leading 0 does not make an octal number here";
    // Each message names the place and the value, then gives the shared reason after a colon.
    QTest::newRow("address") << QStringList{"reg", "read", "1", "010"} << 2
                             << QString("register address \"010\" is not a number from 0 to 0xff: ") + leadingZero;
    QTest::newRow("value") << QStringList{"reg", "write", "1", "0x20", "010"} << 2
                           << QString("value \"010\" is not a number that fits 8 bits: ") + leadingZero;
    QTest::newRow("value not binary") << QStringList{"reg", "write", "1", "0x20", "0b12"} << 2
                                      << "\"2\" is not a binary digit";
    QTest::newRow("timeout") << QStringList{"--timeout", "030", "flash", "image.bin"} << 2
                             << QString("--timeout takes a number of seconds, not \"030\": ") + leadingZero;
    QTest::newRow("baud") << QStringList{"--link", "uart", "--baud", "09600", "list"} << 2
                          << QString("--baud takes a positive number, not \"09600\": ") + leadingZero;
    QTest::newRow("bridges") << QStringList{"--sim-bridges", "02", "list"} << 2
                             << QString("--sim-bridges takes 1 to 16: ") + leadingZero;
    QTest::newRow("latency") << QStringList{"--sim-latency", "010", "list"} << 2
                             << QString("--sim-latency takes 0 to 10000 ms: ") + leadingZero;
    // Rows that exit 0 check the last line of standard output instead of an error.
    QTest::newRow("binary address and value") << QStringList{"batch"} << 0 << "0x5a";
    QTest::newRow("zero and hex zeros") << QStringList{"reg", "read", "dig", "0x00"} << 0 << "0x00";
}

void TestCliConventions::numbersOnTheCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, expected);
    // Every row gets this as standard input, and only the batch rows read it. 0b10000001 is 0x81
    // and 0b1011010 is 0x5a, so the last read prints 0x5a; "reg write dig 0 0" checks a plain
    // zero.
    const QByteArray batch = "reg write dig 0b10000001 0b1011010\nreg write dig 0 0\nreg read dig 0x81\n";
    const CliRun run = runAsUser(QStringList{"--sim"} + arguments, batch);
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, exitCode);
    if (exitCode == 0) {
        QCOMPARE(lines(run.out).last(), expected);
    } else {
        QVERIFY2(run.errText().contains(expected), qPrintable(run.errText()));
        // A refusal leaves standard output empty.
        QVERIFY(run.out.isEmpty());
    }
}

// What each detail leaves on standard output and standard error. Lines of
// the engine carry their category ("tarnlink.download: ...").
void TestCliConventions::quietAndVerboseStreams_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("out");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("engineLines");

    const QString otp = image("conventions-otp.bin", 100);
    // The preview line is matched by prefix, because the CRC value after it depends on the image
    // bytes.
    const QString preview = QString("otp: %1, 100 bytes, CRC-32/MPEG-2 ").arg(otp);
    const QString written = QString("otp successful: %1, 100 bytes").arg(otp);
    const QString readFailed = "tarnlink-cli: reg read: reading sfr register 0x00 failed: Set work mode fail. "
                               "(time-out: the chip did not answer the probe read)";
    const QString trace = dir.filePath("conventions.pcap");

    // At normal detail the tool prints the preview and the result, --quiet keeps only the result
    // line, and --verbose adds engine lines on standard error.
    QTest::newRow("otp") << QStringList{"otp", otp, "--yes"} << 0 << QStringList{preview, written} << ""
                         << QStringList();
    QTest::newRow("otp quiet") << QStringList{"--quiet", "otp", otp, "--yes"} << 0 << QStringList{written} << ""
                               << QStringList();
    QTest::newRow("otp verbose") << QStringList{"--verbose", "otp", otp, "--yes"} << 0 << QStringList{preview, written}
                                 << ""
                                 << QStringList{"tarnlink.cli: Check download image file...",
                                                "tarnlink.cli: Check CRC pass.", "tarnlink.download: "};
    // The no-answer fault gives exit 4, and the tool's error line is the same at every detail.
    QTest::newRow("failure") << QStringList{"--sim-fault", "no-answer", "reg", "read", "1", "0"} << 4 << QStringList()
                             << readFailed << QStringList();
    QTest::newRow("failure quiet") << QStringList{"--quiet", "--sim-fault", "no-answer", "reg", "read", "1", "0"} << 4
                                   << QStringList() << readFailed << QStringList();
    QTest::newRow("failure verbose") << QStringList{"--verbose", "--sim-fault", "no-answer", "reg", "read", "1", "0"}
                                     << 4 << QStringList() << readFailed
                                     << QStringList{"tarnlink.regs: register 0 \"Set work mode fail.\""};
    // The trace rows check that --trace adds nothing to either stream unless --verbose is also
    // given.
    QTest::newRow("trace") << QStringList{"--trace", trace, "reg", "read", "1", "0xfe"} << 0 << QStringList{"0x24"}
                           << "" << QStringList();
    QTest::newRow("trace verbose") << QStringList{"--verbose", "--trace", trace, "reg", "read", "1", "0xfe"} << 0
                                   << QStringList{"0x24"} << ""
                                   << QStringList{"tarnlink.trace: trace started: " + trace,
                                                  "tarnlink.trace: trace stopped: " + trace};
    // The batch input below writes 0x11 and reads it back, so --quiet still prints "ok" and the
    // value.
    QTest::newRow("batch quiet") << QStringList{"--quiet", "batch"} << 0 << QStringList{"ok", "0x11"} << ""
                                 << QStringList();
}

void TestCliConventions::quietAndVerboseStreams()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, out);
    QFETCH(QString, error);
    QFETCH(QStringList, engineLines);
    const CliRun run = runAsUser(QStringList{"--sim"} + arguments, "reg write 2 0x90 0x11\nreg read 2 0x90\n");
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, exitCode);

    const QStringList outLines = lines(run.out);
    QCOMPARE(outLines.size(), out.size());
    // Lines are matched by prefix, so text after the fixed part, such as the preview's CRC, may
    // vary.
    for (int i = 0; i < out.size(); ++i)
        QVERIFY2(outLines[i].startsWith(out[i]), qPrintable(outLines[i]));

    // The tool's own error line stays whatever the detail; the rest of
    // standard error is engine lines, and only with --verbose.
    QStringList errLines = lines(run.err);
    if (!error.isEmpty())
        QVERIFY2(errLines.removeAll(error) == 1, qPrintable(run.errText()));
    if (engineLines.isEmpty()) {
        QVERIFY2(errLines.isEmpty(), qPrintable(run.errText()));
        return;
    }
    // An engine line is the tool's name, a time stamp in hours, minutes, seconds and milliseconds,
    // then a tarnlink category.
    const QRegularExpression engineLine("^tarnlink-cli: \\[\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d\\] tarnlink\\.\\w+: ");
    for (const QString &line : errLines)
        QVERIFY2(engineLine.match(line).hasMatch(), qPrintable(line));
    // Each expected text may be part of any line, so "tarnlink.download: " matches any download
    // line.
    for (const QString &expected : engineLines) {
        const bool found =
            std::any_of(errLines.begin(), errLines.end(), [&](const QString &line) { return line.contains(expected); });
        QVERIFY2(found, qPrintable(expected + "\nnot in:\n" + run.errText()));
    }
}

void TestCliConventions::verboseKeepsStandardOutputForJson()
{
    const QString path = image("conventions-json.bin", 700);
    // With --verbose and --json together, every line on standard output must still be JSON, either
    // progress or the flash result, while the engine lines go to standard error.
    const CliRun run = runAsUser({"--sim", "--verbose", "--json", "--progress", "flash", path});
    QCOMPARE(run.exitCode, 0);
    const QList<QJsonObject> objects = run.jsonLines();
    // More than two objects means there are progress lines as well as the result.
    QVERIFY(objects.size() > 2);
    for (const QJsonObject &object : objects)
        QVERIFY(object.contains("progress") || object.value("command").toString() == "flash");
    QVERIFY2(run.errText().contains("tarnlink.cli: Download flash finished."), qPrintable(run.errText()));
}

void TestCliConventions::barOnATerminalAtNormalDetailOnly_data()
{
    QTest::addColumn<QString>("detail");
    QTest::addColumn<bool>("bar");
    QTest::newRow("normal") << "" << true;
    QTest::newRow("quiet") << "--quiet" << false;
    QTest::newRow("verbose") << "--verbose" << false;
}

void TestCliConventions::barOnATerminalAtNormalDetailOnly()
{
    QFETCH(QString, detail);
    QFETCH(bool, bar);
    // Small, so everything written fits the terminal's buffer until it is read.
    const QString path = image("conventions-bar.bin", 600);
    int master = -1;
    int slave = -1;
    char name[256] = {};
    // openpty gives a terminal pair. The slave's device name becomes the tool's standard error, so
    // the tool sees a terminal there while its standard output stays a pipe.
    QVERIFY(openpty(&master, &slave, name, nullptr, nullptr) == 0);
    QProcess process;
    process.setProcessEnvironment(userEnvironment());
    process.setStandardErrorFile(QString::fromLocal8Bit(name));
    QStringList arguments{"--sim", "flash", path};
    if (!detail.isEmpty())
        arguments.prepend(detail);
    process.start(CliProcess::program(), arguments);
    QVERIFY(process.waitForFinished(120000));
    QCOMPARE(process.exitCode(), 0);
    ::close(slave);
    QByteArray terminal;
    char buffer[4096];
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
        terminal.append(buffer, int(n));
    ::close(master);
    // The bar is drawn with a carriage return before "[" and must reach 100%.
    QCOMPARE(terminal.contains("\r[") && terminal.contains("100%"), bar);
    // The engine's finish line reaches the terminal only with --verbose.
    QCOMPARE(terminal.contains("tarnlink.cli: Download flash finished."), detail == "--verbose");
    QVERIFY(QString::fromLocal8Bit(process.readAllStandardOutput()).startsWith("flash successful"));
}

void TestCliConventions::quietAndVerboseRefusedWhereTheyMakeNoSense_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("quiet and verbose") << QStringList{"--quiet", "--verbose", "list"} << "does not go with --verbose";
    QTest::newRow("quiet and progress") << QStringList{"--quiet", "--json", "--progress", "list"}
                                        << "does not go with --progress";
    // Here the refused --quiet sits on the batch input line "reg read 1 0 --quiet" and not on the
    // command line.
    QTest::newRow("quiet on a batch line") << QStringList{"batch"} << "--quiet belongs to the batch command";
}

void TestCliConventions::quietAndVerboseRefusedWhereTheyMakeNoSense()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const CliRun run = runAsUser(QStringList{"--sim"} + arguments, "reg read 1 0 --quiet\n");
    QCOMPARE(run.exitCode, 2);
    // The message may come on either stream, so both are searched.
    QVERIFY2((run.errText() + run.outText()).contains(message), qPrintable(run.errText() + run.outText()));
}

void TestCliConventions::manualPageListsEveryOption()
{
    // CLI_MANUAL_PAGE is a string macro giving the page's path, and it doubles as the failure
    // message.
    QFile page(CLI_MANUAL_PAGE);
    QVERIFY2(page.open(QIODevice::ReadOnly | QIODevice::Text), CLI_MANUAL_PAGE);
    const QSet<QString> documented = optionsInManualPage(QString::fromUtf8(page.readAll()));
    const QStringList known = CliRequest::knownOptions();
    // Two named options must be known, so an empty or shrunken list cannot pass the loops below
    // without checking anything.
    QVERIFY(known.contains("sim-fault") && known.contains("keep-going"));
    QStringList missing;
    for (const QString &option : known) {
        if (!documented.contains(option))
            missing << "--" + option;
    }
    QVERIFY2(missing.isEmpty(), qPrintable("not in the manual page: " + missing.join(", ")));
    // And nothing the program does not know.
    QStringList unknown;
    // The reverse direction catches an option that is documented but no longer known to the
    // program.
    for (const QString &option : documented) {
        if (!known.contains(option))
            unknown << "--" + option;
    }
    QVERIFY2(unknown.isEmpty(), qPrintable("in the manual page, unknown to the program: " + unknown.join(", ")));
}

// A command's own options are in its help; the others in the program's.
void TestCliConventions::helpNamesEveryOption()
{
    const QString programHelp = runAsUser({"--help"}).outText();
    QStringList commandOptions;
    for (const CliCommandInfo &info : CliCommandInfo::all()) {
        // A command's name is split on spaces, so "rf continuous" runs as "rf continuous --help".
        const QString help = runAsUser(info.name.split(' ') + QStringList{"--help"}).outText();
        for (const QString &option : info.options) {
            QVERIFY2(help.contains("--" + option), qPrintable(info.name + " --help lacks --" + option));
            commandOptions << option;
        }
    }
    // An option that belongs to no command's own list must appear in the program's help instead.
    for (const QString &option : CliRequest::knownOptions()) {
        if (!commandOptions.contains(option))
            QVERIFY2(programHelp.contains("--" + option), qPrintable("--help lacks --" + option));
    }
}

// The description lines of the connection and output options are in the
// program's help only; every other help refers to them.
void TestCliConventions::commandHelpRefersToTheCommonOptions()
{
    const QString programHelp = runAsUser({"--help"}).outText();
    // The common option lines are the section from "Connection options:" up to "Numbers:".
    const int from = programHelp.indexOf("Connection options:");
    const int to = programHelp.indexOf("Numbers:");
    QVERIFY(from >= 0 && to > from);
    const QStringList optionLines = programHelp.mid(from, to - from).split('\n', Qt::SkipEmptyParts);
    // More than ten lines keeps a slice that is too short from making the repeat check pass
    // trivially.
    QVERIFY(optionLines.size() > 10);
    // The groups "reg" and "rf" have helps of their own and are checked along with every command.
    QStringList topics{"reg", "rf"};
    for (const CliCommandInfo &info : CliCommandInfo::all())
        topics << info.name;
    for (const QString &topic : topics) {
        const CliRun run = runAsUser(topic.split(' ') + QStringList{"--help"});
        QCOMPARE(run.exitCode, 0);
        const QString help = run.outText();
        // Each help must point to the program's help by name.
        QVERIFY2(help.contains("CONNECTION OPTIONS") && help.contains("\"tarnlink-cli --help\""), qPrintable(help));
        for (const QString &line : optionLines)
            QVERIFY2(!help.contains(line), qPrintable(topic + " --help repeats: " + line));
    }
}

// A failing or finished job in every form of output: the step tags the job
// writes for the download page's log never reach the user.
void TestCliConventions::noStepTagsInOutput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    const QString flash = image("conventions-flash.bin", 1500);
    const QString otp = image("conventions-tags-otp.bin", 300);
    const QString missing = dir.filePath("no-such-image.bin");
    // Seven cases in four output modes make 28 rows.
    const struct
    {
        const char *name;
        QStringList arguments;
        int exitCode;
    } cases[] = {
        {"missing image", {"flash", missing}, 2},
        {"missing otp image", {"otp", missing, "--yes"}, 2},
        {"flash fails mid-job", {"--sim-fault", "write-fails-mid-job", "flash", flash}, 1},
        {"otp fails mid-job", {"--sim-fault", "write-fails-mid-job", "otp", otp, "--yes"}, 1},
        {"power refused", {"--sim-fault", "power-refused", "flash", flash}, 1},
        {"flash passes", {"flash", flash}, 0},
        {"gang, one board failing",
         {"--sim-bridges", "2", "--sim-fault", "power-refused:1", "flash", "--all", flash},
         1},
    };
    for (const auto &c : cases) {
        for (const char *mode : {"text", "json", "verbose text", "verbose json"}) {
            QStringList arguments = c.arguments;
            // --json is prepended first and --verbose second, so "verbose json" runs as "--verbose
            // --json …".
            if (QByteArray(mode).contains("json"))
                arguments.prepend("--json");
            if (QByteArray(mode).startsWith("verbose"))
                arguments.prepend("--verbose");
            QTest::newRow(qPrintable(QString("%1, %2").arg(c.name, mode))) << arguments << c.exitCode;
        }
    }
}

void TestCliConventions::noStepTagsInOutput()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    const CliRun run = runAsUser(QStringList{"--sim"} + arguments);
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, exitCode);
    const QString all = QString::fromLocal8Bit(run.out + run.err);
    // Standard output and standard error are searched together.
    QVERIFY2(!stepTag.match(all).hasMatch(), qPrintable(all));
    if (!arguments.contains("--json"))
        return;
    // The JSON log keeps the job's own lines, failure details included.
    for (const QJsonObject &result : run.jsonLines()) {
        // Each JSON result carries ok, and its error text must be free of step tags as well.
        QVERIFY(result.contains("ok"));
        QVERIFY2(!stepTag.match(result.value("error").toString()).hasMatch(),
                 qPrintable(result.value("error").toString()));
        const QJsonArray log = result.value("log").toArray();
        // A result that succeeded keeps the engine's finish line in its log.
        if (result.value("ok").toBool())
            QVERIFY(log.contains("Download flash finished."));
        // arguments.contains matches whole elements, so this finds the fault's name given after
        // --sim-fault.
        if (arguments.contains("write-fails-mid-job"))
            QVERIFY2(log.last().toString().endsWith("fail."), qPrintable(QJsonDocument(log).toJson()));
    }
}

QTEST_GUILESS_MAIN(TestCliConventions)
#include "tst_cliconventions.moc"

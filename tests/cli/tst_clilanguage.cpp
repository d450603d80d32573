// SPDX-License-Identifier: Apache-2.0
// tarnlink-cli in Chinese: its human output under a Chinese locale, the
// locale variables it follows, help columns that hold with wide characters,
// and --json output that stays English, byte for byte.
#include "CliProcess.h"

#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Every locale variable the program may look at; all of them are cleared before the wanted ones
// are set.
const char *const LocaleVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};
// Where the help's option descriptions start.
constexpr int DescriptionColumn = 26;
// Width a line may take, in terminal columns.
constexpr int TerminalColumns = 80;

// A user's environment (no logging rules of the test environment) with only
// the given locale variables ("NAME=value").
QProcessEnvironment localeEnvironment(const QStringList &settings)
{
    // Starts from this process's environment and drops the logging settings so no extra text
    // reaches standard error. Each setting is split at its first '=', so "LC_ALL=zh_CN.UTF-8" sets
    // LC_ALL.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("QT_LOGGING_RULES");
    environment.remove("QT_MESSAGE_PATTERN");
    for (const char *name : LocaleVariables)
        environment.remove(name);
    for (const QString &setting : settings)
        environment.insert(setting.section('=', 0, 0), setting.section('=', 1));
    return environment;
}

QProcessEnvironment chinese()
{
    return localeEnvironment({"LC_ALL=zh_CN.UTF-8"});
}

QProcessEnvironment english()
{
    return localeEnvironment({"LC_ALL=C.UTF-8"});
}

// Decoded as UTF-8 whatever the C library makes of the locale.
QStringList linesOf(const QByteArray &bytes)
{
    // A final newline leaves an empty last piece, removed so "完成\n" gives {"完成"}. Empty output
    // gives an empty list, matching rows that expect nothing on a stream.
    QStringList lines = QString::fromUtf8(bytes).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool isWide(QChar c)
{
    // Checks one UTF-16 code unit against East Asian wide ranges; the full-width colon ： (0xFF1A)
    // falls in 0xFF00 to 0xFF60.
    const ushort u = c.unicode();
    return (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7A3)
           || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60)
           || (u >= 0xFFE0 && u <= 0xFFE6);
}

// Columns a terminal gives the line: East Asian wide characters take two.
int columnsOf(const QString &line)
{
    // E.g. "用法：tarnlink-cli" has three wide characters and twelve narrow ones: 3 × 2 + 12 = 18
    // columns.
    int columns = 0;
    for (const QChar c : line)
        columns += isWide(c) ? 2 : 1;
    return columns;
}

bool hasWide(const QString &line)
{
    return std::any_of(line.begin(), line.end(), isWide);
}

// The option rows and their continuation lines, from the connection options
// to the numbers, without the headings.
QStringList optionSection(const QStringList &help)
{
    // Starts at the first option row; with none, first equals the list's size and the section is
    // empty. Collection stops at the first blank line and skips lines not starting with a space,
    // such as headings.
    const int first = int(std::find_if(help.begin(), help.end(), [](const QString &l) { return l.startsWith("  --"); })
                          - help.begin());
    QStringList section;
    for (int i = first; i < help.size() && !help.at(i).isEmpty(); ++i) {
        if (help.at(i).startsWith(' '))
            section << help.at(i);
    }
    return section;
}

// Option row (its first 26 characters) -> column where its description starts.
QHash<QString, int> descriptionColumns(const QStringList &section)
{
    QHash<QString, int> columns;
    for (const QString &line : section) {
        // Only option rows reaching past column 26 carry a description to measure; continuation
        // lines are checked separately.
        if (!line.startsWith("  --") || line.size() <= DescriptionColumn)
            continue;
        // Skips spaces from column 26 to the first text; an option name running past column 26
        // leaves start at 26.
        int start = DescriptionColumn;
        while (start < line.size() && line.at(start) == ' ')
            ++start;
        // Keyed by the ASCII option part, which is the same in both languages, so the English and
        // Chinese maps compare directly.
        columns.insert(line.left(DescriptionColumn), start);
    }
    return columns;
}
} // namespace

class TestCliLanguage : public QObject
{
    Q_OBJECT

private slots:
    void humanOutputInChinese_data();
    void humanOutputInChinese();
    void followsTheMessagesLocale_data();
    void followsTheMessagesLocale();
    void helpColumnsHoldInChinese_data();
    void helpColumnsHoldInChinese();
    void jsonIsTheSameInEveryLocale_data();
    void jsonIsTheSameInEveryLocale();

private:
    QString imagePath();
    // Holds the image imagePath() writes; QTemporaryDir removes it when destroyed.
    QTemporaryDir dir;
};

QString TestCliLanguage::imagePath()
{
    const QString path = dir.filePath("image.bin");
    QFile file(path);
    // qFatal, because QVERIFY cannot be used in a function that returns a value. The file is 256
    // bytes of 0x5a.
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(256, '\x5a')) != 256)
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestCliLanguage::humanOutputInChinese_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("out");
    QTest::addColumn<QStringList>("err");

    // Each row gives arguments, standard input, exit code, and the exact lines expected on
    // standard output and standard error.
    QTest::newRow("register written") << QStringList{"--sim", "reg", "write", "dig", "1", "1"} << QByteArray() << 0
                                      << QStringList{"完成"} << QStringList();
    QTest::newRow("memory self-test passed")
        << QStringList{"--sim", "mbist"} << QByteArray() << 0 << QStringList{"MBIST：通过"} << QStringList();
    QTest::newRow("32-bit read refused over the SPI bridge")
        << QStringList{"--sim", "reg", "read", "ana", "1"} << QByteArray() << 2 << QStringList()
        << QStringList{"tarnlink-cli: reg read: 需要 32 位寄存器读取，而 SPI 桥不支持：请用 --link usb 或 --link uart"};
    QTest::newRow("bad option value") << QStringList{"--sim", "reg", "read", "1", "0xfe", "--width", "16"}
                                      << QByteArray() << 2 << QStringList()
                                      << QStringList{"tarnlink-cli: reg read: --width 的取值为 8 或 32，而不是“16”"};
    QTest::newRow("number with a leading zero")
        << QStringList{"--sim", "reg", "read", "sfr", "09"} << QByteArray() << 2 << QStringList()
        << QStringList{"tarnlink-cli: reg read: 寄存器地址“09”不是 0 到 0xff 之间的数：此处开头的 0 不表示八进制；"
                       "十进制请去掉它，十六进制请写 0x，二进制请写 0b"};
    // Qt's own message comes from Qt's catalog.
    QTest::newRow("unknown option") << QStringList{"--sim", "reg", "read", "1", "0xfe", "--bogus"} << QByteArray() << 2
                                    << QStringList()
                                    << QStringList{
                                           "tarnlink-cli: 未知选项“bogus”。（“tarnlink-cli --help”列出全部命令）"};
    QTest::newRow("unknown command") << QStringList{"--sim", "frobnicate"} << QByteArray() << 2 << QStringList()
                                     << QStringList{
                                            "tarnlink-cli: 未知命令“frobnicate”（“tarnlink-cli --help”列出全部命令）"};
    QTest::newRow("option that needs --sim")
        << QStringList{"--sim-bridges", "2", "list"} << QByteArray() << 2 << QStringList()
        << QStringList{"tarnlink-cli: --sim-bridges 需要同时给出 --sim"};
    QTest::newRow("batch line refused")
        << QStringList{"--sim", "batch", "--keep-going"} << QByteArray("reg write dig 1 1\nreg read ana 1\n") << 2
        << QStringList{"完成"}
        << QStringList{
               "tarnlink-cli: 标准输入 第 2 行: 需要 32 位寄存器读取，而 SPI 桥不支持：请用 --link usb 或 --link uart"};
    // The engines' messages come from the window's catalog; the chip check's
    // stays as the engine words it.
    QTest::newRow("missing chip") << QStringList{"--sim", "--sim-fault", "no-chip", "mbist"} << QByteArray() << 1
                                  << QStringList()
                                  << QStringList{"tarnlink-cli: mbist: Read chip id fail,Please check."};
    QTest::newRow("no adapter") << QStringList{"--sim", "--sim-fault", "no-adapter", "reg", "read", "1", "1"}
                                << QByteArray() << 3 << QStringList()
                                << QStringList{"tarnlink-cli: reg read: 未找到 SPI 桥 (10c4:0033)"};
    // Run over --link usb, where the RF procedure runs; both its log line and its summary come out
    // in Chinese.
    QTest::newRow("BER from the RF procedure")
        << QStringList{"--sim", "--link", "usb", "rf", "ber"} << QByteArray() << 0
        << QStringList{"读取误码率--总计数=100000，错误计数=37，误码率=0.037%。",
                       "误码率结果：总计数 100000，错误计数 37，误码率 0.037%，通过：两个计数器均已读取，计数已停止。"}
        << QStringList();
    QTest::newRow("image file missing") << QStringList{"--sim", "flash", "/nonexistent/image.bin"} << QByteArray() << 2
                                        << QStringList()
                                        << QStringList{
                                               "tarnlink-cli: flash: 镜像文件 /nonexistent/image.bin：文件不存在"};
}

void TestCliLanguage::humanOutputInChinese()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QStringList, out);
    QFETCH(QStringList, err);

    // Lines are compared whole, so any extra line fails the row.
    const CliRun run = CliProcess::run(arguments, input, chinese());
    QVERIFY(run.finished);
    QCOMPARE(linesOf(run.out), out);
    QCOMPARE(linesOf(run.err), err);
    QCOMPARE(run.exitCode, exitCode);
}

// LC_ALL, else LC_MESSAGES, else LANG; LANGUAGE only for a locale that is not C.
void TestCliLanguage::followsTheMessagesLocale_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("answer");

    // One register write answers a single line: 完成 in Chinese, ok otherwise.
    const QString chineseAnswer = "完成";
    const QString englishAnswer = "ok";
    QTest::newRow("LC_ALL Chinese") << QStringList{"LC_ALL=zh_CN.UTF-8", "LANG=en_US.UTF-8"} << chineseAnswer;
    QTest::newRow("LANG Chinese") << QStringList{"LANG=zh_CN.UTF-8"} << chineseAnswer;
    QTest::newRow("LANG traditional Chinese") << QStringList{"LANG=zh_TW.UTF-8"} << chineseAnswer;
    QTest::newRow("LC_MESSAGES Chinese, LANG English")
        << QStringList{"LANG=en_US.UTF-8", "LC_MESSAGES=zh_CN.UTF-8"} << chineseAnswer;
    QTest::newRow("LC_MESSAGES English, LANG Chinese")
        << QStringList{"LANG=zh_CN.UTF-8", "LC_MESSAGES=en_US.UTF-8"} << englishAnswer;
    QTest::newRow("LC_ALL C over LANG Chinese") << QStringList{"LC_ALL=C", "LANG=zh_CN.UTF-8"} << englishAnswer;
    QTest::newRow("LANGUAGE under C.UTF-8") << QStringList{"LC_ALL=C.UTF-8", "LANGUAGE=zh_CN"} << englishAnswer;
    QTest::newRow("LANGUAGE under POSIX") << QStringList{"LANG=POSIX", "LANGUAGE=zh_CN"} << englishAnswer;
    // zh_CN:de puts Chinese first, so a German locale still gets the Chinese answer, while German
    // alone gets English.
    QTest::newRow("LANGUAGE under German") << QStringList{"LANG=de_DE.UTF-8", "LANGUAGE=zh_CN:de"} << chineseAnswer;
    QTest::newRow("German") << QStringList{"LANG=de_DE.UTF-8"} << englishAnswer;
    QTest::newRow("no locale") << QStringList() << englishAnswer;
}

void TestCliLanguage::followsTheMessagesLocale()
{
    QFETCH(QStringList, settings);
    QFETCH(QString, answer);

    // Same command in every row; only the locale variables change.
    const CliRun run =
        CliProcess::run({"--sim", "reg", "write", "dig", "1", "1"}, QByteArray(), localeEnvironment(settings));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(linesOf(run.out), QStringList{answer});
}

void TestCliLanguage::helpColumnsHoldInChinese_data()
{
    QTest::addColumn<QStringList>("topic");
    QTest::newRow("program") << QStringList();
    QTest::newRow("group") << QStringList{"reg"};
    QTest::newRow("reg export") << QStringList{"reg", "export"};
    QTest::newRow("rf continuous") << QStringList{"rf", "continuous"};
    QTest::newRow("records") << QStringList{"records"};
}

// The option column is ASCII and laid out by the program, so a description
// starts where the English one does; no translated line is wider than a
// terminal, counting a Chinese character as two columns.
void TestCliLanguage::helpColumnsHoldInChinese()
{
    QFETCH(QStringList, topic);

    // The English help is the reference for layout; only the Chinese run's exit code is checked.
    const CliRun englishRun = CliProcess::run(topic + QStringList{"--help"}, QByteArray(), english());
    const CliRun chineseRun = CliProcess::run(topic + QStringList{"--help"}, QByteArray(), chinese());
    QCOMPARE(chineseRun.exitCode, 0);
    const QStringList help = linesOf(chineseRun.out);
    const QStringList englishHelp = linesOf(englishRun.out);
    // A command's usage line is as long as the English one, whose command line it carries.
    const QString usage = help.first();
    QVERIFY2(usage.startsWith("用法：tarnlink-cli"), qPrintable(usage));
    // A usage line wider than 80 columns is allowed only when it is the English one with its
    // "Usage: " prefix, 7 characters, replaced.
    QVERIFY2(columnsOf(usage) <= TerminalColumns
                 || usage == "用法：" + englishHelp.first().mid(QString("Usage: ").size()),
             qPrintable(usage));
    // Lines with no wide character are not measured here.
    for (const QString &line : help.mid(1)) {
        if (hasWide(line))
            QVERIFY2(columnsOf(line) <= TerminalColumns, qPrintable(line));
    }
    // The command list and option layout are checked only on the program's own help.
    if (!topic.isEmpty())
        return;

    // Each command's summary starts in one column, clear of the longest name.
    const int commandsHeading = int(help.indexOf("命令："));
    QVERIFY(commandsHeading > 0);
    QSet<int> summaryColumns;
    for (int i = commandsHeading + 1; i < help.size() && !help.at(i).isEmpty(); ++i) {
        const QString &row = help.at(i);
        // The summary begins at the row's first wide character and must follow two spaces; a row
        // with none gives summary equal to its size and fails.
        const int summary = int(std::find_if(row.begin(), row.end(), isWide) - row.begin());
        QVERIFY2(summary < row.size() && row.mid(summary - 2, 2) == "  ", qPrintable(row));
        summaryColumns << summary;
    }
    // A single column for all command rows.
    QCOMPARE(summaryColumns.size(), 1);

    const QStringList section = optionSection(help);
    const QHash<QString, int> englishColumns = descriptionColumns(optionSection(englishHelp));
    const QHash<QString, int> chineseColumns = descriptionColumns(section);
    // Same option rows and same description columns in both languages.
    QCOMPARE(chineseColumns, englishColumns);
    // Continuation lines must be 26 spaces and then text.
    for (const QString &line : section) {
        if (line.startsWith("  --"))
            continue;
        QVERIFY2(line.startsWith(QString(DescriptionColumn, ' ')) && line.at(DescriptionColumn) != ' ',
                 qPrintable(line));
    }
}

// A script's lines: the same bytes on both streams, whatever the locale.
void TestCliLanguage::jsonIsTheSameInEveryLocale_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");

    // Rows cover a success, refusals, an unknown option, hardware faults, the RF log and an otp
    // preview. The batch row mixes a success with three kinds of failure.
    QTest::newRow("register read") << QStringList{"--json", "--sim", "reg", "read", "1", "0xfe"} << QByteArray();
    QTest::newRow("32-bit read refused") << QStringList{"--json", "--sim", "reg", "read", "ana", "1"} << QByteArray();
    QTest::newRow("unknown option") << QStringList{"--json", "--sim", "reg", "read", "1", "0xfe", "--bogus"}
                                    << QByteArray();
    QTest::newRow("missing chip") << QStringList{"--json", "--sim", "--sim-fault", "no-chip", "mbist"} << QByteArray();
    QTest::newRow("no adapter") << QStringList{"--json", "--sim", "--sim-fault", "no-adapter", "list"} << QByteArray();
    QTest::newRow("BER with the procedure's log")
        << QStringList{"--json", "--sim", "--link", "usb", "rf", "ber"} << QByteArray();
    // imagePath() runs while the rows are built, so the image exists before any row runs.
    QTest::newRow("otp preview") << QStringList{"--json", "--sim", "otp", imagePath()} << QByteArray();
    QTest::newRow("batch") << QStringList{"--json", "--sim", "batch", "--keep-going"}
                           << QByteArray("reg write dig 1 1\nreg read ana 1\nfrobnicate\nreg read 1 09\n");
}

void TestCliLanguage::jsonIsTheSameInEveryLocale()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);

    const CliRun englishRun = CliProcess::run(arguments, input, english());
    const CliRun chineseRun = CliProcess::run(arguments, input, chinese());
    QVERIFY(englishRun.finished && chineseRun.finished);
    // Non-empty output keeps two empty runs from passing by matching each other.
    QVERIFY(!englishRun.out.isEmpty());
    // Compared as raw bytes on each stream, together with the exit code.
    QCOMPARE(chineseRun.out, englishRun.out);
    QCOMPARE(chineseRun.err, englishRun.err);
    QCOMPARE(chineseRun.exitCode, englishRun.exitCode);
}

QTEST_GUILESS_MAIN(TestCliLanguage)
#include "tst_clilanguage.moc"

// Register dump and load through the real tarnlink-cli executable on the
// simulated bench.
#include "CliProcess.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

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

private:
    QString file(const QString &name, const QByteArray &content);
    QString fixture(const QString &name) const { return QString(CLI_FIXTURES "/") + name; }
    QByteArray contentOf(const QString &path) const;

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

void TestCliRegisters::dumpWritesTheRegisterFileFormat_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("definition");
    QTest::addColumn<QString>("writes");
    QTest::addColumn<QByteArray>("dump");
    QTest::newRow("8-bit over spi") << "spi" << "cli_dig.ini" << "reg write dig 0x10 0x5b\nreg write dig 0x11 7\n"
                                    << QByteArray("CTRL,5b\nGAIN,07\nTRIM,00\n");
    QTest::newRow("32-bit over usb") << "usb" << "cli_ana.ini" << "reg write ana 2 0x2f42a000\n"
                                     << QByteArray("PLL,2f42a000\nBIAS,00000000\n");
}

void TestCliRegisters::dumpWritesTheRegisterFileFormat()
{
    QFETCH(QString, link);
    QFETCH(QString, definition);
    QFETCH(QString, writes);
    QFETCH(QByteArray, dump);
    const QString out = dir.filePath(QString("format-%1.txt").arg(link));
    const CliRun run = CliProcess::run({"--sim", "--link", link, "batch"},
                                       (writes + QString("reg dump %1 %2\n").arg(fixture(definition), out)).toUtf8());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(contentOf(out), dump);
}

// --sim state lives for one run, so the dump is loaded into a fresh chip.
void TestCliRegisters::dumpThenLoadRoundTrip()
{
    const QString definition = fixture("cli_dig.ini");
    const QString first = dir.filePath("first.txt");
    const QString second = dir.filePath("second.txt");
    const CliRun dump = CliProcess::run(
        {"--sim", "batch"},
        QString("reg write dig 0x10 0x81\nreg write dig 0x11 0x34\nreg write dig 0x20 0xfe\nreg dump %1 %2\n")
            .arg(definition, first).toUtf8());
    QCOMPARE(dump.exitCode, 0);
    const CliRun load = CliProcess::run({"--sim", "--json", "batch"},
                                        QString("reg load %1 %2\nreg dump %1 %3\nreg read dig 0x20\n")
                                            .arg(definition, first, second).toUtf8());
    QCOMPARE(load.exitCode, 0);
    QCOMPARE(contentOf(second), contentOf(first));
    QCOMPARE(contentOf(first), QByteArray("CTRL,81\nGAIN,34\nTRIM,fe\n"));
    const QList<QJsonObject> lines = load.jsonLines();
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0].value("registers").toArray().size(), 3);
    QCOMPARE(lines[0].value("dryRun").toBool(), false);
    QCOMPARE(lines[2].value("hex").toString(), QString("0xfe"));
}

void TestCliRegisters::loadDryRunWritesNothing()
{
    const QString dumpFile = file("dry.txt", "GAIN,44\nunknown,1\nCTRL,3\n");
    const CliRun run = CliProcess::run({"--sim", "batch"},
                                       QString("reg load %1 %2 --dry-run\nreg read dig 0x11\n")
                                           .arg(fixture("cli_dig.ini"), dumpFile).toUtf8());
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.outText().split('\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QString("would write: GAIN = 0x44, CTRL = 0x03"));
    QCOMPARE(lines[1], QString("0x00"));
}

void TestCliRegisters::dumpToStandardOutput()
{
    const CliRun run = CliProcess::run({"--sim", "reg", "dump", fixture("cli_dig.ini")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.outText(), QString("CTRL,00\nGAIN,00\nTRIM,00"));
}

void TestCliRegisters::failedDumpLeavesNoFile()
{
    const QString out = dir.filePath("never.txt");
    const CliRun run = CliProcess::run({"--sim", "--sim-fault", "no-answer", "reg", "dump", fixture("cli_dig.ini"), out});
    QCOMPARE(run.exitCode, 4);
    QVERIFY2(run.errText().contains("reading register CTRL failed"), qPrintable(run.errText()));
    QVERIFY(!QFile::exists(out));
}

void TestCliRegisters::badDefinitionAndDumpFiles_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("problem");
    const QString missing = QDir::temp().filePath("tarnlink-no-such-definition-dig.ini");
    QTest::newRow("definition missing") << QStringList{"reg", "dump", missing}
                                        << QString("definition file %1: no such file").arg(missing);
    QTest::newRow("no type in the name") << QStringList{"reg", "dump", "@plain.ini"}
                                         << "its name says no register type";
    QTest::newRow("no registers") << QStringList{"reg", "dump", "@empty_dig.ini"} << "no [Register0] group";
    QTest::newRow("dump missing") << QStringList{"reg", "load", "#cli_dig.ini", "@absent.txt"} << "no such file";
    QTest::newRow("dump names no register") << QStringList{"reg", "load", "#cli_dig.ini", "@strangers.txt"}
                                            << "no line names a register";
}

// "@name" is a file made here, "#name" a fixture.
void TestCliRegisters::badDefinitionAndDumpFiles()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, problem);
    file("plain.ini", "[Register0]\nName=A\nAddr=1\n");
    file("empty_dig.ini", "; nothing\n");
    file("strangers.txt", "NOBODY,1\nNOONE,2\n");
    for (QString &argument : arguments) {
        if (argument.startsWith('@'))
            argument = dir.filePath(argument.mid(1));
        else if (argument.startsWith('#'))
            argument = fixture(argument.mid(1));
    }
    const CliRun run = CliProcess::run(QStringList{"--sim"} + arguments);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.errText().contains(problem), qPrintable(run.errText()));
}

QTEST_GUILESS_MAIN(TestCliRegisters)
#include "tst_cliregisters.moc"

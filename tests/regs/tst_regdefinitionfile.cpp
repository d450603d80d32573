// SPDX-License-Identifier: Apache-2.0
// Reading register definition files: the GBK fixture with Chinese texts, and
// small files written here for the width, the field keys and bad input.
#include "regs/RegDefinitionFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Lets RegWidth serve as a QTest data column and be compared by QTEST in registerWidth().
Q_DECLARE_METATYPE(RegWidth)

class TestRegDefinitionFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void fixtureIsGbk();
    void registerListCountsEveryTopLevelGroup();
    void registerTexts();
    void fieldsWithCommasAndMissingKeys();
    void malformedDescriptorsAreLeftOut();
    void groupWithoutFields();
    void missingGroupGivesEmptyDetails();
    void fixtureWidth();
    void registerWidth_data();
    void registerWidth();
    void onlyExistingSegKeysUpToSegNumber();
    void hugeSegNumberStaysFast();
    void unreadableFilesReadAsEmpty_data();
    void unreadableFilesReadAsEmpty();
    void oversizedFileIsRefused();
    void problemsOfTheFixture();
    void problemsOfTheLines_data();
    void problemsOfTheLines();

private:
    // Writes the content into the current temporary folder and returns the path. A failed open or
    // a short write stops the whole run with qFatal, so no test goes on with a partial file.
    QString writeFile(const QString &name, const QByteArray &content);
    // REG_FIXTURES is a string literal that is joined with the file name at compile time.
    static QString fixture() { return QStringLiteral(REG_FIXTURES "/rf_dig_bank.ini"); }

    // Held by pointer so that init() can replace it. Destroying the previous QTemporaryDir removes
    // its folder, because autoRemove is on by default.
    std::unique_ptr<QTemporaryDir> tempDir;
};

void TestRegDefinitionFile::init()
{
    // A new folder per test: the settings reader caches files by path.
    tempDir = std::make_unique<QTemporaryDir>();
    QVERIFY(tempDir->isValid());
}

QString TestRegDefinitionFile::writeFile(const QString &name, const QByteArray &content)
{
    const QString path = tempDir->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Checks the raw encoding of the fixture. The Chinese texts that the other tests compare can then
// only come out right if the reader decodes GBK.
void TestRegDefinitionFile::fixtureIsGbk()
{
    QFile file(fixture());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // GBK bytes of the register name in Register1.
    QVERIFY(bytes.contains(QByteArray::fromHex("d7b4ccacbcc4b4e6c6f7")));
    QVERIFY(!bytes.contains(QByteArray("\xe7\x8a\xb6", 3))); // not UTF-8
}

void TestRegDefinitionFile::registerListCountsEveryTopLevelGroup()
{
    const RegDefinitionFile file(fixture());
    const QVector<RegEntry> entries = file.registerList();
    // Register0..2 and Info: four groups, so Register3 (absent) is listed too.
    QCOMPARE(entries.size(), 4);
    QCOMPARE(entries.at(0).name, QStringLiteral("TX_CFG"));
    QCOMPARE(entries.at(1).name, QStringLiteral("状态寄存器"));
    QCOMPARE(entries.at(2).name, QStringLiteral("NO_SEGMENTS"));
    QCOMPARE(entries.at(3).name, QString());
    // Group names follow the index, not the file: the fourth entry is Register3 although the
    // fourth group in the file is Info. No entry carries a value yet.
    for (int i = 0; i < entries.size(); ++i) {
        QCOMPARE(entries.at(i).group, QStringLiteral("Register%1").arg(i));
        QVERIFY(entries.at(i).valueRecord.isEmpty());
    }
}

void TestRegDefinitionFile::registerTexts()
{
    const RegDefinitionFile file(fixture());
    const RegDetails tx = file.registerDetails(QStringLiteral("Register0"));
    QCOMPARE(tx.name, QStringLiteral("TX_CFG"));
    QCOMPARE(tx.type, QStringLiteral("读写寄存器"));
    QCOMPARE(tx.addr, QStringLiteral("1Ah"));
    QCOMPARE(tx.dir, QStringLiteral("RW"));
    // Addr is read as hex with a lowercase h suffix, so "1Ah" gives 0x1A, which is 26.
    QCOMPARE(tx.address(), 0x1Au);

    const RegDetails status = file.registerDetails(QStringLiteral("Register1"));
    QCOMPARE(status.type, QStringLiteral("只读"));
    // problems() reports this 0x1FF as above 0xff, yet address() still returns it unchanged.
    QCOMPARE(status.address(), 0x1FFu);

    const RegDetails noSegments = file.registerDetails(QStringLiteral("Register2"));
    QCOMPARE(noSegments.type, QString());
    QCOMPARE(noSegments.dir, QString());
    QCOMPARE(noSegments.address(), 0u); // "1AH" does not parse
}

void TestRegDefinitionFile::fieldsWithCommasAndMissingKeys()
{
    const RegDefinitionFile file(fixture());
    const RegDetails tx = file.registerDetails(QStringLiteral("Register0"));
    QCOMPARE(tx.fields.size(), 2); // Seg2 has only four items
    const RegField &enable = tx.fields.at(0);
    QCOMPARE(enable.name, QStringLiteral("TX_EN"));
    QCOMPARE(enable.bitRangeText, QStringLiteral("0"));
    QCOMPARE(enable.defaultValue(), 1u);
    // The reader splits at the comma and drops the blank after it; the items
    // are joined again with ",".
    QCOMPARE(enable.description, QStringLiteral("发射使能,高电平有效"));
    const RegField &channel = tx.fields.at(1);
    QCOMPARE(channel.name, QStringLiteral("信道"));
    QCOMPARE(channel.range.lo(), 24);
    // A width of 8 starting at bit 24 means the field covers bits 31..24.
    QCOMPARE(channel.range.width(), 8);
    QCOMPARE(channel.defaultText, QStringLiteral("A0"));
    QCOMPARE(channel.description, QStringLiteral("信道号,范围 0..127"));
    // Each field default is shifted to the field's low bit and the results are combined. TX_EN
    // gives 1 << 0 = 0x1 and the channel gives 0xA0 << 24 = 0xA0000000, so together 0xA0000001.
    QCOMPARE(tx.defaultValue(RegWidth::Bits32), 0xA0000001u);
}

void TestRegDefinitionFile::malformedDescriptorsAreLeftOut()
{
    const RegDefinitionFile file(fixture());
    const RegDetails status = file.registerDetails(QStringLiteral("Register1"));
    QCOMPARE(status.fields.size(), 3); // Seg3 has its bits reversed
    QCOMPARE(status.fields.at(0).name, QStringLiteral("忙,标志"));
    QCOMPARE(status.fields.at(0).range.hi(), 7);
    QCOMPARE(status.fields.at(1).name, QStringLiteral("FIFO"));
    QCOMPARE(status.fields.at(1).defaultText, QStringLiteral("0"));
    QCOMPARE(status.fields.at(1).description, QStringLiteral("FIFO 深度"));
    QCOMPARE(status.fields.at(2).name, QStringLiteral("ALL"));
    QCOMPARE(status.fields.at(2).description, QStringLiteral("整个,寄存器")); // quoted comma
    QCOMPARE(status.defaultValue(RegWidth::Bits32), 0xFFFFFFFFu);
}

void TestRegDefinitionFile::groupWithoutFields()
{
    const RegDefinitionFile file(fixture());
    const RegDetails noSegments = file.registerDetails(QStringLiteral("Register2"));
    QVERIFY(noSegments.fields.isEmpty());
    // With no field at all, the register default is 0.
    QCOMPARE(noSegments.defaultValue(RegWidth::Bits32), 0u);
}

void TestRegDefinitionFile::missingGroupGivesEmptyDetails()
{
    const RegDefinitionFile file(fixture());
    const RegDetails absent = file.registerDetails(QStringLiteral("Register3"));
    // An absent group is not an error here: every text comes back empty.
    QVERIFY(absent.name.isEmpty() && absent.type.isEmpty() && absent.addr.isEmpty() && absent.dir.isEmpty());
    QVERIFY(absent.fields.isEmpty());
}

void TestRegDefinitionFile::fixtureWidth()
{
    // "BitNumber" 8 sits in Register1 only, which does not count.
    QCOMPARE(RegDefinitionFile(fixture()).registerWidth(), RegWidth::Bits32);
    // The static form reads the file by path and must agree with the member form.
    QCOMPARE(RegDefinitionFile::registerWidthOf(fixture()), RegWidth::Bits32);
}

// Only BitNumber in Register0 decides the width, and only a decimal 8 selects Bits8. "08" still
// counts, while 16, a word, "0x8", a BitNumber in another group, no BitNumber and an empty file
// all give Bits32.
void TestRegDefinitionFile::registerWidth_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<RegWidth>("width");
    QTest::newRow("8 in Register0") << QByteArray("[Register0]\nBitNumber=8\n") << RegWidth::Bits8;
    QTest::newRow("08 in Register0") << QByteArray("[Register0]\nBitNumber=08\n") << RegWidth::Bits8;
    QTest::newRow("16 in Register0") << QByteArray("[Register0]\nBitNumber=16\n") << RegWidth::Bits32;
    QTest::newRow("32 in Register0") << QByteArray("[Register0]\nBitNumber=32\n") << RegWidth::Bits32;
    QTest::newRow("not a number") << QByteArray("[Register0]\nBitNumber=eight\n") << RegWidth::Bits32;
    QTest::newRow("hex text") << QByteArray("[Register0]\nBitNumber=0x8\n") << RegWidth::Bits32;
    QTest::newRow("8 in Register1 only") << QByteArray("[Register0]\nName=A\n[Register1]\nBitNumber=8\n")
                                         << RegWidth::Bits32;
    QTest::newRow("absent") << QByteArray("[Register0]\nName=A\n") << RegWidth::Bits32;
    QTest::newRow("empty file") << QByteArray() << RegWidth::Bits32;
}

void TestRegDefinitionFile::registerWidth()
{
    QFETCH(QByteArray, content);
    const QString path = writeFile(QStringLiteral("bank.ini"), content);
    QTEST(RegDefinitionFile(path).registerWidth(), "width");
}

// With SegNumber=3 only the exact keys Seg1..Seg3 are looked up. Seg0 is below the range, Seg01
// and the lowercase seg2 are not those keys, Seg4 is beyond, and Seg2 is absent. So ONE and THREE
// remain, in key order rather than file order.
void TestRegDefinitionFile::onlyExistingSegKeysUpToSegNumber()
{
    const QString path =
        writeFile(QStringLiteral("bank.ini"), "[Register0]\nSegNumber=3\n"
                                              "Seg0=ZERO|0|0|x|\nSeg01=LEADING|1|0|x|\nSeg3=THREE|3|0|x|\n"
                                              "Seg1=ONE|1|0|x|\nSeg4=FOUR|4|0|x|\nseg2=LOWER|2|0|x|\n");
    const RegDetails details = RegDefinitionFile(path).registerDetails(QStringLiteral("Register0"));
    QCOMPARE(details.fields.size(), 2);
    QCOMPARE(details.fields.at(0).name, QStringLiteral("ONE"));
    QCOMPARE(details.fields.at(1).name, QStringLiteral("THREE"));
}

// SegNumber is INT_MAX, so the reader must not walk every index up to it; the one-second limit
// checks that. The far key Seg2000000000 is still found after Seg1. A negative SegNumber yields no
// fields even though Seg1 exists.
void TestRegDefinitionFile::hugeSegNumberStaysFast()
{
    const QString path = writeFile(QStringLiteral("bank.ini"),
                                   "[Register0]\nSegNumber=2147483647\nSeg1=ONE|1|0|x|\nSeg2000000000=FAR|2|0|x|\n"
                                   "[Register1]\nSegNumber=-5\nSeg1=ONE|1|0|x|\n");
    QElapsedTimer timer;
    timer.start();
    const RegDefinitionFile file(path);
    const RegDetails huge = file.registerDetails(QStringLiteral("Register0"));
    QCOMPARE(huge.fields.size(), 2);
    QCOMPARE(huge.fields.at(1).name, QStringLiteral("FAR"));
    QVERIFY(file.registerDetails(QStringLiteral("Register1")).fields.isEmpty());
    QVERIFY(timer.elapsed() < 1000);
}

void TestRegDefinitionFile::unreadableFilesReadAsEmpty_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing file") << "missing";
    QTest::newRow("folder") << "folder";
    QTest::newRow("device") << "device";
}

// A missing file, a folder and a device that never ends must all read as an empty bank with the
// default width.
void TestRegDefinitionFile::unreadableFilesReadAsEmpty()
{
    QFETCH(QString, kind);
    QString path = tempDir->filePath(QStringLiteral("absent.ini"));
    if (kind == QLatin1String("folder"))
        path = tempDir->path();
    else if (kind == QLatin1String("device"))
        path = QStringLiteral("/dev/zero");
    const RegDefinitionFile file(path);
    QVERIFY(file.registerList().isEmpty());
    QVERIFY(file.registerDetails(QStringLiteral("Register0")).name.isEmpty());
    QCOMPARE(file.registerWidth(), RegWidth::Bits32);
}

// The file starts with valid groups but is one byte over maxFileSize. The reader refuses all of
// it, and the one-second limit checks that the refusal is quick despite the zero-filled tail.
void TestRegDefinitionFile::oversizedFileIsRefused()
{
    QByteArray content("[Register0]\nName=BIG\nBitNumber=8\n[Register1]\nName=B\n");
    const QString path = writeFile(QStringLiteral("big.ini"), content);
    QVERIFY(QFile::resize(path, RegDefinitionFile::maxFileSize + 1)); // sparse, zero-filled
    QElapsedTimer timer;
    timer.start();
    const RegDefinitionFile file(path);
    QVERIFY(file.registerList().isEmpty());
    QCOMPARE(file.registerWidth(), RegWidth::Bits32);
    QVERIFY(timer.elapsed() < 1000);

    // At the limit the file is still read.
    QVERIFY(QFile::resize(path, RegDefinitionFile::maxFileSize));
    const RegDefinitionFile atLimit(path);
    // value(0) returns a default entry on an empty list, so a refused file fails this comparison
    // rather than asserting.
    QCOMPARE(atLimit.registerList().value(0).name, QStringLiteral("BIG"));
}

// Reading stays as it was; what it dropped or bent is reported by line.
void TestRegDefinitionFile::problemsOfTheFixture()
{
    const RegDefinitionFile file(fixture());
    // Collecting problems does not change what is read: there are still four entries.
    QCOMPARE(file.registerList().size(), 4);
    QVector<QPair<int, QString>> got;
    for (const RegFileProblem &problem : file.problems())
        got.append({problem.line, problem.text.section(':', 0, 0)});
    const QVector<QPair<int, QString>> expected{
        {0, "[Register3] is missing"},
        {9, "[Register0] Seg2 has 4 \"|\"-separated items, not 5"},
        {15, "[Register1] Addr \"0x1FF\" is above 0xff"},
        {17, "BitNumber in [Register1] is ignored"},
        {21, "[Register1] Seg3 bit range \"0"},
        {22, QStringLiteral("[Register1] fields 忙,标志 (bits 7) and ALL (bits 31")},
        {22, "[Register1] fields FIFO (bits 6"},
        {26, "[Register2] Addr \"1AH\" is not a hex number"},
        {28, "[Info] is no register group, yet it counts as one"},
    };
    QCOMPARE(got, expected);
}

void TestRegDefinitionFile::problemsOfTheLines_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    // This is a minimal group that has an Addr, so each row below adds only the one problem it
    // names.
    const QByteArray good = "[Register0]\nName=A\nAddr=1\n";
    QTest::newRow("key before any group") << "Name=X\n" + good << 1 << "key Name stands before any group";
    QTest::newRow("key given twice") << good + "Addr=2\n" << 3 << "Addr of [Register0] is given again at line 4";
    QTest::newRow("group given twice") << good + "[Register0]\nDir=RW\n" << 4 << "[Register0] again (first at line 1)";
    QTest::newRow("no INI") << good + "garbage\n" << 4 << "neither a [group] nor a key=value line";
    // The explicit length of 8 keeps the NUL byte, where a plain literal would end.
    QTest::newRow("NUL byte") << good + QByteArray("Dir=R\0W\n", 8) << 4 << "NUL byte: this is not a text file";
    QTest::newRow("no Addr") << QByteArray("[Register0]\nName=A\n") << 1
                             << "[Register0] has no Addr: address 0 is used";
    QTest::newRow("SegNumber not a number") << good + "SegNumber=x\n"
                                            << 4 << "[Register0] SegNumber \"x\" is not a number";
    QTest::newRow("Seg beyond SegNumber") << good + "SegNumber=1\nSeg1=F|0|0||\nSeg2=G|1|0||\n"
                                          << 6 << "[Register0] Seg2 is beyond SegNumber 1";
    // A gap below SegNumber is reported on the SegNumber line.
    QTest::newRow("Seg missing") << good + "SegNumber=2\nSeg2=G|1|0||\n"
                                 << 4 << "[Register0] Seg1 is missing (SegNumber 2)";
    QTest::newRow("bit above 31") << good + "SegNumber=1\nSeg1=F|32:0|0||\n"
                                  << 5 << "[Register0] Seg1 bit range \"32:0\": \"32\" is not a bit number 0..31";
    QTest::newRow("default not hex") << good + "SegNumber=1\nSeg1=F|7:0|1FH||\n"
                                     << 5 << "[Register0] Seg1 default \"1FH\" is not a hex number: 0 is used";
    // BitNumber 16 is reported here, while registerWidth() falls back to Bits32 for it.
    QTest::newRow("width not 8") << QByteArray("[Register0]\nName=A\nAddr=1\nBitNumber=16\n") << 4
                                 << "BitNumber \"16\" is not 8";
}

void TestRegDefinitionFile::problemsOfTheLines()
{
    QFETCH(QByteArray, content);
    QFETCH(int, line);
    QFETCH(QString, text);
    const RegDefinitionFile file(writeFile("problems_dig.ini", content));
    const QVector<RegFileProblem> problems = file.problems();
    QCOMPARE(problems.size(), 1);
    QCOMPARE(problems.first().line, line);
    // Only the start of the text is compared, since the full text may go on. QVERIFY2 prints the
    // full text when it does not match.
    QVERIFY2(problems.first().text.startsWith(text), qPrintable(problems.first().text));
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication. The .moc include that follows is
// needed because the Q_OBJECT class lives in this source file.
QTEST_GUILESS_MAIN(TestRegDefinitionFile)
#include "tst_regdefinitionfile.moc"

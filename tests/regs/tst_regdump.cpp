// SPDX-License-Identifier: Apache-2.0
// Register dump files: line format, round trips on both widths, and reading
// files written by hand (other order, duplicates, prefixes, junk).
#include "regs/RegDumpReader.h"
#include "regs/RegDumpWriter.h"

#include <QBuffer>
#include <QTextCodec>
#include <QTemporaryFile>
#include <QtTest>

// Lets RegWidth serve as a QTest data column.
Q_DECLARE_METATYPE(RegWidth)

namespace {

using Assignment = RegDumpReader::Assignment;
using Assignments = QVector<QPair<int, quint32>>;

// Row 3 repeats row 0 in lowercase, row 4 ends in a Latin-1 byte, and row 5 is the empty name, so
// the matching rules can be seen in parseLine.
const QStringList names{"TX_CFG", "RX_CFG", "CH", "tx_cfg", QString::fromLatin1("CFG\xc9"), ""};

// Feeds the bytes through a text-mode QBuffer and keeps each assignment as a (row, value) pair in
// read order.
Assignments readAll(const QByteArray &bytes, RegWidth width, const QStringList &list = names)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly | QIODevice::Text);
    Assignments result;
    for (const Assignment &a : RegDumpReader(list, width).readAll(buffer))
        result.append({a.row, a.value});
    return result;
}

} // namespace

class TestRegDump : public QObject
{
    Q_OBJECT

private slots:
    void line_data();
    void line();
    void writeLineInTextMode();
    void roundTrip_data();
    void roundTrip();
    void parseLine_data();
    void parseLine();
    void readsLinesInFileOrder();
    void laterLineWins();
    void lineEndsAndLastLineWithoutEnd();
    void latin1Names();
    void overlongLineIsSkipped();
    void binaryJunkNamesNothing();
    void problemsOfTheLines();
    void namesInTheWritersEncoding();
    void nameTheLocalEncodingCannotHold();
};

void TestRegDump::line_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<quint32>("value");
    QTest::addColumn<RegWidth>("width");
    QTest::addColumn<QString>("line");
    // Values are written as lowercase hex, padded to 8 digits for Bits32 and 2 for Bits8. For
    // Bits8 only the low byte is written, so 0x1FF becomes ff.
    QTest::newRow("32-bit") << "TX_CFG" << 0x1Fu << RegWidth::Bits32 << "TX_CFG,0000001f\n";
    QTest::newRow("8-bit") << "TX_CFG" << 0x1Fu << RegWidth::Bits8 << "TX_CFG,1f\n";
    QTest::newRow("8-bit zero") << "A" << 0u << RegWidth::Bits8 << "A,00\n";
    QTest::newRow("32-bit full") << "A" << 0xDEADBEEFu << RegWidth::Bits32 << "A,deadbeef\n";
    QTest::newRow("8-bit cut") << "A" << 0x1FFu << RegWidth::Bits8 << "A,ff\n";
    QTest::newRow("empty name") << "" << 1u << RegWidth::Bits8 << ",01\n";
}

void TestRegDump::line()
{
    QFETCH(QString, name);
    QFETCH(quint32, value);
    QFETCH(RegWidth, width);
    QTEST(RegDumpWriter::line(name, value, width), "line");
}

void TestRegDump::writeLineInTextMode()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly | QIODevice::Text);
    QVERIFY(RegDumpWriter::writeLine(buffer, QStringLiteral("TX_CFG"), 0x1F, RegWidth::Bits32));
    QVERIFY(RegDumpWriter::writeLine(buffer, QStringLiteral("CH"), 0xA5, RegWidth::Bits8));
#ifdef Q_OS_WIN
    // Text mode writes Windows line ends there, as every Windows tool does.
    QCOMPARE(buffer.data(), QByteArray("TX_CFG,0000001f\r\nCH,a5\r\n"));
#else
    QCOMPARE(buffer.data(), QByteArray("TX_CFG,0000001f\nCH,a5\n"));
#endif

    // A write to a read-only buffer fails, and writeLine reports that with false. The Qt warning
    // it causes is declared in advance so that it does not fail the test.
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    QTest::ignoreMessage(QtWarningMsg, "QIODevice::write (QBuffer): ReadOnly device");
    QVERIFY(!RegDumpWriter::writeLine(readOnly, QStringLiteral("A"), 1, RegWidth::Bits8));
}

void TestRegDump::roundTrip_data()
{
    QTest::addColumn<RegWidth>("width");
    QTest::addColumn<QVector<quint32>>("values");
    QTest::newRow("32-bit") << RegWidth::Bits32 << QVector<quint32>{0x0, 0x1F, 0xDEADBEEF, 0xFFFFFFFF};
    QTest::newRow("8-bit") << RegWidth::Bits8 << QVector<quint32>{0x0, 0x1F, 0xA5, 0xFF};
}

void TestRegDump::roundTrip()
{
    QFETCH(RegWidth, width);
    QFETCH(QVector<quint32>, values);
    const QStringList list{"TX_CFG", "RX_CFG", "CH", "PWR"};
    QTemporaryFile file;
    QVERIFY(file.open());
    file.close();
    QVERIFY(file.open());
    {
        // The inner scope closes out, which flushes its lines before the file is read.
        QFile out(file.fileName());
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate));
        for (int row = 0; row < list.size(); ++row)
            QVERIFY(RegDumpWriter::writeLine(out, list.at(row), values.at(row), width));
    }
    QFile in(file.fileName());
    QVERIFY(in.open(QIODevice::ReadOnly | QIODevice::Text));
    const QVector<Assignment> read = RegDumpReader(list, width).readAll(in);
    QCOMPARE(read.size(), list.size());
    for (int row = 0; row < list.size(); ++row) {
        // Rows follow the list of names given to the reader, so each line maps back to its own
        // row.
        QCOMPARE(read.at(row).row, row);
        QCOMPARE(read.at(row).value, values.at(row));
    }
}

void TestRegDump::parseLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<RegWidth>("width");
    QTest::addColumn<int>("row"); // -1: the line names no register
    QTest::addColumn<quint32>("value");
    // tx_cfg matches TX_CFG at row 0 before the tx_cfg at row 3: matching ignores case, and the
    // first listed name wins.
    QTest::newRow("case-insensitive, first listed") << "tx_cfg,1F" << RegWidth::Bits32 << 0 << 0x1Fu;
    QTest::newRow("0x prefix") << "TX_CFG,0x1f" << RegWidth::Bits32 << 0 << 0x1Fu;
    // The 8-bit reader keeps the low byte however many digits there are. The 32-bit reader gives 0
    // for a value that needs 33 bits.
    QTest::newRow("8-bit keeps low byte") << "TX_CFG,1ff" << RegWidth::Bits8 << 0 << 0xFFu;
    QTest::newRow("8-bit longer number") << "TX_CFG,01ff" << RegWidth::Bits8 << 0 << 0xFFu;
    QTest::newRow("32-bit over-wide is 0") << "TX_CFG,1ffffffff" << RegWidth::Bits32 << 0 << 0u;
    QTest::newRow("blanks around value") << "CH,  a5 " << RegWidth::Bits32 << 2 << 0xA5u;
    QTest::newRow("further items ignored") << "CH,1f,zz,3" << RegWidth::Bits32 << 2 << 0x1Fu;
    QTest::newRow("junk value is 0") << "CH,zz" << RegWidth::Bits32 << 2 << 0u;
    QTest::newRow("empty value is 0") << "CH," << RegWidth::Bits32 << 2 << 0u;
    // The empty name is a listed name too, at row 5.
    QTest::newRow("empty name") << ",7" << RegWidth::Bits8 << 5 << 7u;
    QTest::newRow("no comma") << "TX_CFG" << RegWidth::Bits32 << -1 << 0u;
    QTest::newRow("empty line") << "" << RegWidth::Bits32 << -1 << 0u;
    // Names must match whole and untrimmed, whereas the value is trimmed.
    QTest::newRow("unknown name") << "PWR,1" << RegWidth::Bits32 << -1 << 0u;
    QTest::newRow("part of a name") << "TX_CF,1" << RegWidth::Bits32 << -1 << 0u;
    QTest::newRow("blank before name") << " TX_CFG,1" << RegWidth::Bits32 << -1 << 0u;
}

void TestRegDump::parseLine()
{
    QFETCH(QString, line);
    QFETCH(RegWidth, width);
    QFETCH(int, row);
    const std::optional<Assignment> a = RegDumpReader(names, width).parseLine(line);
    QCOMPARE(a.has_value(), row >= 0);
    if (!a)
        return;
    QCOMPARE(a->row, row);
    QTEST(a->value, "value");
}

void TestRegDump::readsLinesInFileOrder()
{
    // The line without a comma and the empty line yield nothing; the others keep file order.
    const Assignments got = readAll("CH,3\nshort\nTX_CFG,1\n\nRX_CFG,0x2\n", RegWidth::Bits32);
    QCOMPARE(got, (Assignments{{2, 3}, {0, 1}, {1, 2}}));
}

void TestRegDump::laterLineWins()
{
    // The reader returns every line, repeats included. Applying them in order, as the hash does
    // here, leaves the later value.
    const Assignments got = readAll("TX_CFG,1\nCH,5\ntx_cfg,2\n", RegWidth::Bits8);
    QCOMPARE(got, (Assignments{{0, 1}, {2, 5}, {0, 2}}));
    QHash<int, quint32> finalValues;
    for (const auto &a : got)
        finalValues[a.first] = a.second;
    QCOMPARE(finalValues.value(0), 2u);
}

void TestRegDump::lineEndsAndLastLineWithoutEnd()
{
    // CRLF line ends are handled, and a last line without a line end is still read.
    QCOMPARE(readAll("TX_CFG,1\r\nCH,2\r\nRX_CFG,3", RegWidth::Bits32), (Assignments{{0, 1}, {2, 2}, {1, 3}}));
}

void TestRegDump::latin1Names()
{
    // Byte 0xE9 is "é" in Latin-1 and matches the listed "É" without regard to case.
    QCOMPARE(readAll("cfg\xe9,4\n", RegWidth::Bits8), (Assignments{{4, 4}}));
}

void TestRegDump::overlongLineIsSkipped()
{
    QByteArray bytes("CH,1\n");
    bytes += "CH,";
    // A line three times maxLineLength long is skipped as a whole, and reading goes on at the next
    // line.
    bytes += QByteArray(RegDumpReader::maxLineLength * 3, ' ');
    bytes += "2\nTX_CFG,3\n";
    bytes += "RX_CFG,";
    // The RX_CFG line is 7 + (maxLineLength - 8) + 1 = maxLineLength characters long. A line right
    // at the limit is therefore still read, giving 4 after its leading zeros.
    bytes += QByteArray(RegDumpReader::maxLineLength - 8, '0');
    bytes += "4\n";
    QCOMPARE(readAll(bytes, RegWidth::Bits32), (Assignments{{2, 1}, {0, 3}, {1, 4}}));
}

void TestRegDump::binaryJunkNamesNothing()
{
    QByteArray junk;
    // 37 is odd, so each block of 256 values of i hits every byte value once; the 4096 bytes hold
    // each byte value 16 times.
    for (int i = 0; i < 4096; ++i)
        junk.append(char((i * 37 + 11) & 0xFF));
    // With every comma replaced, no line can name a register.
    junk.replace(',', '.');
    QVERIFY(readAll(junk, RegWidth::Bits32, {"TX_CFG"}).isEmpty());
    QVERIFY(readAll(QByteArray(), RegWidth::Bits32).isEmpty());
}

void TestRegDump::problemsOfTheLines()
{
    QBuffer buffer;
    buffer.setData("TX_CFG,1f\nnocomma\n\nPWR,1\nCH,zz\nRX_CFG,1ff\nCH,1,2\n");
    buffer.open(QIODevice::ReadOnly | QIODevice::Text);
    QVector<RegFileProblem> problems;
    const QVector<Assignment> read = RegDumpReader(names, RegWidth::Bits8).readAll(buffer, &problems);
    // Lines with a bad value still give an assignment. TX_CFG, CH as 0, RX_CFG as ff and CH as 1
    // make four, and the empty line reports nothing.
    QCOMPARE(read.size(), 4); // values are still read as before
    QVector<QPair<int, QString>> got;
    for (const RegFileProblem &problem : problems)
        got.append({problem.line, problem.text + (problem.badValue ? " [bad value]" : "")});
    const QVector<QPair<int, QString>> expected{
        {2, "no \",\": skipped"},
        {4, "no register is named \"PWR\": skipped"},
        {5, "value \"zz\" of CH is not a hex number [bad value]"},
        {6, "value 1ff of RX_CFG does not fit 8 bits [bad value]"},
        {7, "the items after the value are ignored"},
    };
    QCOMPARE(got, expected);
}

// The writer encodes names in the local 8-bit encoding, so the reader finds
// them in it; GBK and Latin-1 bytes still match too.
void TestRegDump::namesInTheWritersEncoding()
{
    const QString chinese = QStringLiteral("状态寄存器");
    const QStringList list{"TX_CFG", chinese, QString::fromLatin1("CFG\xc9")};
    QBuffer written;
    written.open(QIODevice::WriteOnly | QIODevice::Text);
    for (int row = 0; row < list.size(); ++row)
        QVERIFY(RegDumpWriter::writeLine(written, list.at(row), quint32(row + 1), RegWidth::Bits8));
    QCOMPARE(readAll(written.data(), RegWidth::Bits8, list), (Assignments{{0, 1}, {1, 2}, {2, 3}}));
    // The same name in GBK bytes still maps to row 1.
    const QByteArray gbk = QTextCodec::codecForName("GBK")->fromUnicode(chinese) + ",7\n";
    QCOMPARE(readAll(gbk, RegWidth::Bits8, list), (Assignments{{1, 7}}));
}

// A Western Windows' encoding cannot hold a Chinese name: that line is
// written in UTF-8 rather than with "?", and read back; the others keep
// the local encoding.
void TestRegDump::nameTheLocalEncodingCannotHold()
{
    QTextCodec *const previous = QTextCodec::codecForLocale();
    // Windows-1252 cannot encode Chinese characters, so the first name must take the UTF-8 path.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("Windows-1252"));
    const QString chinese = QStringLiteral("状态寄存器");
    const QStringList list{chinese, QString::fromLatin1("CFG\xc9")};
    QBuffer written;
    // Without Text mode the buffer keeps \n on every platform, so the exact bytes can be compared.
    written.open(QIODevice::WriteOnly);
    const bool wrote = RegDumpWriter::writeLine(written, list.at(0), 1, RegWidth::Bits8)
                       && RegDumpWriter::writeLine(written, list.at(1), 2, RegWidth::Bits8);
    const Assignments read = readAll(written.data(), RegWidth::Bits8, list);
    // The previous locale encoding is restored before any check. A failing QVERIFY returns at once
    // and would otherwise leave Windows-1252 in place for later tests.
    QTextCodec::setCodecForLocale(previous);
    QVERIFY(wrote);
    // The Latin-1 name fits Windows-1252 and is written as one byte per character.
    QCOMPARE(written.data(), chinese.toUtf8() + ",01\nCFG\xc9,02\n");
    QCOMPARE(read, (Assignments{{0, 1}, {1, 2}}));
}

QTEST_GUILESS_MAIN(TestRegDump)
#include "tst_regdump.moc"

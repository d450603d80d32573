// SPDX-License-Identifier: Apache-2.0
// Finding registers by name, address, field or description, and reading
// definition files saved as GBK or as UTF-8 alike.
#include "regs/RegBank.h"
#include "regs/RegDefinitionEncoding.h"
#include "regs/RegDefinitionFile.h"
#include "regs/RegSearchIndex.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Both paths hold the same five registers, once as GBK bytes and once as UTF-8; the search test
// runs each query against both, so results must not depend on the encoding.
const QString gbkFile = QStringLiteral(REG_FIXTURES "/search_ana.ini");
const QString utf8File = QStringLiteral(REG_FIXTURES "/utf8/search_ana.ini");

// An unreadable file gives an empty array, so a missing fixture shows up as a failed check on its
// content instead of stopping the test.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Rows are appended in bank order, so index row i is bank row i. The rows that matchingRows
// returns are compared directly with bank rows, and that relies on this order.
RegSearchIndex indexOf(const RegBank &bank)
{
    RegSearchIndex index;
    for (int row = 0; row < bank.count(); ++row)
        index.append(bank.entry(row).name, bank.details(row));
    return index;
}

// Everything the reader gives of a file, as one text.
QString everything(const RegBank &bank)
{
    QStringList lines;
    for (int row = 0; row < bank.count(); ++row) {
        const RegDetails details = bank.details(row);
        // Each register gives a "name@addr" line and then one "name|bits|description" line for
        // each field. Two banks' texts are equal only if every name, address text and field
        // agrees, in order.
        lines << bank.entry(row).name + "@" + details.addr;
        for (const RegField &field : details.fields)
            lines << field.name + "|" + field.bitRangeText + "|" + field.description;
    }
    return lines.join('\n');
}
} // namespace

class TestRegSearch : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // The bytes are written into the temporary directory and the path is returned for RegBank to
    // open. A failed or short write ends the whole run with qFatal, because later checks would
    // otherwise read a wrong file.
    QString copy(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private slots:
    // Rows: TX_CFG 22h, 增益寄存器 0x23, RX_CFG 24, PLL_LOCK 0X1a, BIAS 0x122 (the chip gets 0x22).
    void findsByNameAddressFieldAndDescription_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QVector<int>>("rows");
        // A query with no words filters nothing, so both empty and blank-only queries list all
        // five rows.
        QTest::newRow("empty") << "" << QVector<int>{0, 1, 2, 3, 4};
        QTest::newRow("blanks only") << "  " << QVector<int>{0, 1, 2, 3, 4};
        QTest::newRow("address plain") << "22" << QVector<int>{0, 4}; // BIAS by address and by its description
        QTest::newRow("address 0x") << "0x22" << QVector<int>{0, 4};
        QTest::newRow("address h") << "22h" << QVector<int>{0, 4};
        QTest::newRow("address H") << "22H" << QVector<int>{0, 4};
        // The whole written address is compared as well: 0x122 equals only BIAS's written value,
        // while TX_CFG's 0x22 does not match it.
        QTest::newRow("whole address above 8 bits") << "0x122" << QVector<int>{4};
        QTest::newRow("written 0x23") << "23" << QVector<int>{1};
        QTest::newRow("written 24") << "24h" << QVector<int>{2};
        // Addresses are compared as numbers. "1A" parses to 0x1A, which equals the written 0X1a,
        // so neither the letter case nor the prefix on either side matters.
        QTest::newRow("written 0X1a, typed 1A") << "1A" << QVector<int>{3};
        QTest::newRow("written 0X1a, typed 0x1a") << "0x1a" << QVector<int>{3};
        QTest::newRow("no such address") << "0x99" << QVector<int>{};
        QTest::newRow("name, any case") << "tx_cfg" << QVector<int>{0, 2}; // RX_CFG mentions it
        QTest::newRow("part of a name") << "LOCK" << QVector<int>{3};
        QTest::newRow("field name") << "channel" << QVector<int>{0};
        QTest::newRow("Chinese name") << "增益" << QVector<int>{1};
        QTest::newRow("Chinese description") << "信道" << QVector<int>{0};
        QTest::newRow("Chinese in two registers") << "接收" << QVector<int>{1, 2};
        // Every word must match within the same row: "gain" and 0x23 both match row 1.
        QTest::newRow("every word must match") << "gain 0x23" << QVector<int>{1};
        // "gain" matches row 1 and 0x24 matches row 2, but no single row matches both words, so
        // the result is empty.
        QTest::newRow("words that match apart") << "gain 0x24" << QVector<int>{};
        QTest::newRow("nothing") << "nothing" << QVector<int>{};
    }

    void findsByNameAddressFieldAndDescription()
    {
        QFETCH(QString, query);
        QFETCH(QVector<int>, rows);
        // matchingRows must return rows in ascending order, because the vector is compared
        // exactly. matches(row) is checked row by row against the same expectation, so the two
        // calls cannot disagree.
        for (const QString &path : {gbkFile, utf8File}) {
            const RegBank bank(path);
            QCOMPARE(bank.count(), 5);
            const RegSearchIndex index = indexOf(bank);
            QCOMPARE(index.matchingRows(query), rows);
            for (int row = 0; row < bank.count(); ++row)
                QCOMPARE(index.matches(row, query), rows.contains(row));
        }
    }

    void addressWords_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("address"); // -1: not an address
        QTest::newRow("plain") << "22" << 0x22;
        QTest::newRow("0x") << "0x22" << 0x22;
        QTest::newRow("0X") << "0X22" << 0x22;
        QTest::newRow("h") << "22h" << 0x22;
        QTest::newRow("H") << "22H" << 0x22;
        // A word made only of hex letters is still an address: "fe" gives 0xFE.
        QTest::newRow("letters") << "fe" << 0xFE;
        // A prefix or suffix with no digits is not an address.
        QTest::newRow("prefix only") << "0x" << -1;
        QTest::newRow("h only") << "h" << -1;
        QTest::newRow("a name") << "TX_CFG" << -1;
        QTest::newRow("Chinese") << "信道" << -1;
    }

    void addressWords()
    {
        QFETCH(QString, word);
        QFETCH(int, address);
        // The value is only read when one was found, so words that are not addresses are checked
        // by has_value alone.
        const std::optional<quint32> found = RegSearchIndex::addressOf(word);
        QCOMPARE(found.has_value(), address >= 0);
        if (found)
            QCOMPARE(int(*found), address);
    }

    // The same file as GBK, as UTF-8 and as UTF-8 with a byte-order mark.
    void gbkAndUtf8ReadTheSame()
    {
        // The raw UTF-8 bytes are read first. This confirms that the fixture really holds the
        // Chinese name in UTF-8, and gives the bytes to compare at the end to show that reading
        // changed nothing.
        const QByteArray utf8 = contentOf(utf8File);
        QVERIFY(utf8.contains("增益寄存器"));
        // The bytes EF BB BF, the UTF-8 byte-order mark, are put in front of a copy in the
        // temporary directory.
        const QString withBom = copy("bom_ana.ini", "\xEF\xBB\xBF" + utf8);
        const RegBank gbk(gbkFile);
        QCOMPARE(gbk.entry(1).name, QStringLiteral("增益寄存器"));
        // These spot checks show that the GBK file decodes into the expected Chinese text before
        // the other files are compared with it.
        QCOMPARE(gbk.details(2).fields.value(0).description, QStringLiteral("接收标识,与 TX_CFG 配对"));
        for (const QString &path : {utf8File, withBom}) {
            const RegBank bank(path);
            QCOMPARE(everything(bank), everything(gbk));
            // Problem counts are compared too, so an encoding misread that adds or drops a
            // definition problem would also fail.
            QCOMPARE(bank.definitionProblems().size(), gbk.definitionProblems().size());
        }
        // The file on disk is only read.
        QCOMPARE(contentOf(utf8File), utf8);
    }

    void encodingChoice_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("codec");
        // Plain ASCII is reported as UTF-8.
        QTest::newRow("ASCII") << QByteArray("[Register0]\nName=A\n") << QByteArray("UTF-8");
        QTest::newRow("UTF-8 Chinese") << QByteArray("Name=增益\n") << QByteArray("UTF-8");
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBFName=增益\n") << QByteArray("UTF-8");
        // Bytes that are not valid UTF-8 are read as GBK.
        QTest::newRow("GBK Chinese") << QByteArray("Name=\xD4\xF6\xD2\xE6\n") << QByteArray("GBK");
        // A UTF-8 sequence cut off at the end is not valid UTF-8, so the choice falls to GBK. Only
        // wholly valid UTF-8 counts as UTF-8.
        QTest::newRow("UTF-8 cut in a character") << QByteArray("Name=\xE5\xA2") << QByteArray("GBK");
    }

    void encodingChoice()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, codec);
        QCOMPARE(QByteArray(RegDefinitionEncoding::codecName(bytes)), codec);
    }

    // A UTF-8 file is no longer reported as bytes that are not GBK text.
    void utf8FileHasNoEncodingProblem()
    {
        // This is a minimal one-register file with one Seg line, written as UTF-8. Reading it must
        // give no definition problems at all.
        const QString path = copy("clean_ana.ini", "[Register0]\nName=增益\nAddr=10h\nSegNumber=1\n"
                                                   "Seg1=GAIN|7:0|0|RW|接收增益\n");
        const RegBank bank(path);
        QCOMPARE(bank.entry(0).name, QStringLiteral("增益"));
        QVERIFY(bank.definitionProblems().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRegSearch)
#include "tst_regsearch.moc"

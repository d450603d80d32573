// SPDX-License-Identifier: Apache-2.0
// Exporting a bank's values: the C header compiles with gcc -Wall -Werror and
// its macros hold the values; JSON and CSV read back to the same registers,
// fields and texts, awkward names included.
#include "regs/RegBank.h"
#include "regs/RegCIdentifiers.h"
#include "regs/RegExport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

namespace {
// Names that clash once made C identifiers, a Chinese name, a field name that
// differs only in case, comment delimiters and commas in the texts.
const QString AwkwardIni = QString::fromUtf8("[Register0]\n"
                                             "Name=TX CFG\n"
                                             "Addr=10h\n"
                                             "BitNumber=8\n"
                                             "SegNumber=3\n"
                                             "Seg1=EN|0|1|RW|ends a comment */ and opens /* one\n"
                                             "Seg2=信道|4:1|5|RW|信道号,coarse\n"
                                             "Seg3=en|7:5|2|RW|lower case twin\n"
                                             "[Register1]\n"
                                             "Name=TX-CFG\n"
                                             "Addr=11h\n"
                                             "SegNumber=1\n"
                                             "Seg1=ALL|7:0|A5|RW|all bits\n"
                                             "[Register2]\n"
                                             "Name=增益寄存器\n"
                                             "Addr=12h\n"
                                             "SegNumber=1\n"
                                             "Seg1=GAIN|6:0|7f|RW|gain\n"
                                             "[Register3]\n"
                                             "Name=9 lives\n"
                                             "Addr=0x13\n");

// A minimal RFC 4180 reader: quoted fields with doubled quotes, CRLF lines.
QList<QStringList> parseCsv(const QString &text)
{
    // Characters are read one at a time. Inside quotes, a doubled quote adds one quote and a
    // single quote ends the quoting. Outside quotes, a comma ends the field and CRLF ends the row.
    // A lone CR or LF stays in the field. A row is only stored when its CRLF is reached, so text
    // after the last CRLF is not returned.
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Example: the input "a""b" inside quotes yields the field a"b, because the second
            // quote is skipped by the extra increment.
            if (c == '"' && i + 1 < text.size() && text.at(i + 1) == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row << field;
            field.clear();
        } else if (c == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n') {
            row << field;
            rows << row;
            row.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    return rows;
}

// Accepts only text that starts with 0x followed by hex digits. For example, "0x4b" gives 75,
// while "4b" or "0xzz" gives 0xBADBAD, so a compare against an expected value reports the text as
// a mismatch rather than as zero.
quint32 hexNumber(const QString &text)
{
    bool ok = false;
    const quint32 value = text.mid(2).toUInt(&ok, 16);
    return text.startsWith("0x") && ok ? value : 0xBADBAD;
}
} // namespace

// QtTest runs initTestCase first, then each slot below after its _data slot, so every data row can
// use the path in awkward.
class TestRegExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void identifiers_data();
    void identifiers();
    void cHeaderCompilesAndHoldsTheValues_data();
    void cHeaderCompilesAndHoldsTheValues();
    void cHeaderNamesTheFileAndTheChip();
    void jsonRoundTrip();
    void csvRoundTrip();
    void formatNames();

private:
    QString writeGbk(const QString &name, const QString &text);
    QString compileAndRun(const QByteArray &header, const QString &headerName, const QStringList &macros);
    static void setValues(RegBank &bank, const QVector<quint32> &values);

    // Holds the GBK fixture, the exported header, main.c and the compiled program, and is removed
    // with the test object.
    QTemporaryDir dir;
    // Path of the awkward fixture, set in initTestCase and shared by the data rows and the
    // round-trip tests.
    QString awkward;
};

void TestRegExport::initTestCase()
{
    // If initTestCase fails, QtTest runs none of the test slots.
    QVERIFY(dir.isValid());
    // The fixture is stored as GBK, so the Chinese register and field names compared later only
    // match when the bank decodes the file as GBK.
    awkward = writeGbk("awkward_dig.ini", AwkwardIni);
}

QString TestRegExport::writeGbk(const QString &name, const QString &text)
{
    // The path is returned even when the file could not be opened.
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QTextCodec::codecForName("GBK")->fromUnicode(text));
    return path;
}

// Row i receives values[i]. Rows past the end of the vector are not touched, so an empty vector
// leaves the bank as loaded.
void TestRegExport::setValues(RegBank &bank, const QVector<quint32> &values)
{
    for (int row = 0; row < values.size(); ++row)
        bank.setValue(row, values.at(row));
}

// Compiles a program that prints the macros, one per line, in decimal.
QString TestRegExport::compileAndRun(const QByteArray &header, const QString &headerName, const QStringList &macros)
{
    // Each failure returns a short reason instead of the program's output, so the QCOMPARE in the
    // caller prints that reason. The text "no gcc" means gcc was not found on PATH.
    const QString gcc = QStandardPaths::findExecutable("gcc");
    if (gcc.isEmpty())
        return "no gcc";
    QFile headerFile(dir.filePath(headerName));
    // A short write counts as a failure, so a truncated header is never compiled.
    if (!headerFile.open(QIODevice::WriteOnly) || headerFile.write(header) != header.size())
        return "header not written";
    headerFile.close();
    // The header is included twice so that gcc fails if the header cannot appear twice in one
    // translation unit.
    QString program =
        QString("#include <stdio.h>\n#include \"%1\"\n#include \"%1\"\nint main(void)\n{\n").arg(headerName);
    for (const QString &macro : macros)
        program += QString("    printf(\"%lu\\n\", (unsigned long)(%1));\n").arg(macro);
    program += "    return 0;\n}\n";
    QFile source(dir.filePath("main.c"));
    if (!source.open(QIODevice::WriteOnly) || source.write(program.toUtf8()) < 0)
        return "program not written";
    source.close();
    const QString binary = dir.filePath("print-values");
    QProcess compiler;
    compiler.setProcessChannelMode(QProcess::MergedChannels);
    // With -Werror, every warning raised by the header fails the build. Merged channels put gcc's
    // diagnostics into the text returned below.
    compiler.start(gcc, {"-std=c99", "-Wall", "-Wextra", "-Werror", "-o", binary, source.fileName()});
    // The wait is 120 seconds. A timeout or a nonzero exit returns the compiler output prefixed
    // with "gcc: ".
    if (!compiler.waitForFinished(120000) || compiler.exitCode() != 0)
        return "gcc: " + QString::fromLocal8Bit(compiler.readAll());
    QProcess run;
    run.start(binary, QStringList());
    if (!run.waitForFinished(60000) || run.exitCode() != 0)
        return "the program failed";
    // The output holds only decimal digits and newlines, so Latin-1 decoding is enough. Trimming
    // drops the final newline, which is why the expected strings end without one.
    return QString::fromLatin1(run.readAllStandardOutput()).trimmed();
}

// Expected rules: letters are upper-cased and each run of characters outside A-Z, a-z and 0-9
// becomes one underscore, trimmed at both ends. Non-ASCII letters count as separators, so Größe
// gives GR_E and a name made only of Chinese characters gives an empty identifier.
void TestRegExport::identifiers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("identifier");
    QTest::newRow("kept") << "TX_CFG"
                          << "TX_CFG";
    QTest::newRow("lower case") << "tx_cfg"
                                << "TX_CFG";
    QTest::newRow("blank and dash") << "tx cfg-2"
                                    << "TX_CFG_2";
    // The blanks and underscores at both ends vanish, and the dots between a and b become a single
    // underscore.
    QTest::newRow("runs and ends") << "  __a..b__ "
                                   << "A_B";
    QTest::newRow("chinese only") << QString::fromUtf8("增益寄存器") << "";
    // Only the digit survives, so an identifier may start with a digit.
    QTest::newRow("chinese and ascii") << QString::fromUtf8("信道1") << "1";
    QTest::newRow("accents are not C") << QString::fromUtf8("Größe") << "GR_E";
}

void TestRegExport::identifiers()
{
    QFETCH(QString, text);
    QFETCH(QString, identifier);
    QCOMPARE(RegCIdentifiers::fromText(text), identifier);
}

// Traced from the fixture: TX CFG at 10h prints 16. Its value is 75, because EN=1 gives 1, the
// Chinese field 5<<1 gives 10, and en 2<<5 gives 64. The Chinese field name becomes FIELD2 with
// shift 1 and mask 0xF<<1 = 30. The en field clashes with EN, so it becomes EN_2 with mask 0xE0 =
// 224. TX-CFG becomes TX_CFG_2. The Chinese-only register becomes REG2.
void TestRegExport::cHeaderCompilesAndHoldsTheValues_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QVector<quint32>>("values");
    QTest::addColumn<QStringList>("macros");
    QTest::addColumn<QString>("printed");
    QTest::newRow("defaults, awkward names")
        << awkward << QVector<quint32>()
        << QStringList{"AWKWARD_DIG_TX_CFG_ADDR",        "AWKWARD_DIG_TX_CFG_VALUE",
                       "AWKWARD_DIG_TX_CFG_EN_MASK",     "AWKWARD_DIG_TX_CFG_FIELD2_SHIFT",
                       "AWKWARD_DIG_TX_CFG_FIELD2_MASK", "AWKWARD_DIG_TX_CFG_EN_2_SHIFT",
                       "AWKWARD_DIG_TX_CFG_EN_2_MASK",   "AWKWARD_DIG_TX_CFG_2_ADDR",
                       "AWKWARD_DIG_TX_CFG_2_VALUE",     "AWKWARD_DIG_REG2_VALUE",
                       "AWKWARD_DIG_9_LIVES_ADDR"}
        << "16\n75\n1\n1\n30\n5\n224\n17\n165\n127\n19";
    // Values are cut to the 8-bit register width: 0x1234 prints as 0x34 = 52. Register 3 has no
    // fields, yet its value 0x3C still prints as 60.
    QTest::newRow("values set, 8-bit cut") << awkward << QVector<quint32>{0xFF, 0x1234, 0x80, 0x3C}
                                           << QStringList{"AWKWARD_DIG_TX_CFG_VALUE", "AWKWARD_DIG_TX_CFG_2_VALUE",
                                                          "AWKWARD_DIG_REG2_VALUE", "AWKWARD_DIG_9_LIVES_VALUE"}
                                           << "255\n52\n128\n60";
    // From the 32-bit fixture: FIELD3 sits at shift 24 with mask 0xFF000000 = 4278190080. The
    // value 0x80000001 prints as 2147483649. RX_CFG keeps its default, 0xABCD0000 = 2882338816.
    QTest::newRow("32-bit bank with Chinese field names")
        << QString(REG_FIXTURES "/rf_ana_bank.ini") << QVector<quint32>{0xFFFFFFFF, 0x80000001}
        << QStringList{"RF_ANA_BANK_TX_CFG_VALUE", "RF_ANA_BANK_TX_CFG_FIELD3_SHIFT", "RF_ANA_BANK_TX_CFG_FIELD3_MASK",
                       "RF_ANA_BANK_REG1_VALUE",   "RF_ANA_BANK_RX_CFG_VALUE",        "RF_ANA_BANK_NO_FIELDS_VALUE"}
        << "4294967295\n24\n4278190080\n2147483649\n2882338816\n0";
}

void TestRegExport::cHeaderCompilesAndHoldsTheValues()
{
    QFETCH(QString, file);
    QFETCH(QVector<quint32>, values);
    QFETCH(QStringList, macros);
    QFETCH(QString, printed);
    RegBank bank(file);
    setValues(bank, values);
    // The header is built before the Windows skip, so cHeader still runs on every platform.
    const QByteArray header = RegExport::cHeader(bank, RegExport::Origin{"test values", std::nullopt});
#ifdef Q_OS_WIN
    QSKIP("the exported header is compiled with the build machine's gcc, which Windows does not have");
#endif
    // One printed line per macro, in the order listed in the data row.
    QCOMPARE(compileAndRun(header, "exported.h", macros), printed);
}

// Origin carries a text and an optional chip number. Both the chip number and the definition file
// name must appear in the header comment.
void TestRegExport::cHeaderNamesTheFileAndTheChip()
{
    RegBank bank(awkward);
    const QString read = QString::fromUtf8(RegExport::cHeader(bank, RegExport::Origin{"read from the chip", 0x2481}));
    QVERIFY2(read.contains("awkward_dig.ini") && read.contains("0x2481 (read from the chip)"), qPrintable(read));
    // The Chinese register name survives as a comment even though its identifier becomes REG2.
    QVERIFY(read.contains(QString::fromUtf8("/* 增益寄存器 */")));
    const QString notRead = QString::fromUtf8(RegExport::cHeader(bank, RegExport::Origin{"defaults", std::nullopt}));
    // Without a chip number, the header names a family value and says it was not read.
    QVERIFY2(notRead.contains("0x2480 (the chip family's; not read)"), qPrintable(notRead));
    // One comment per line: a delimiter inside a text never ends or opens one.
    for (const QString &line : read.split('\n')) {
        if (line.startsWith("/*"))
            QVERIFY2(line.indexOf("*/") == line.size() - 2 && line.indexOf("/*", 1) < 0, qPrintable(line));
    }
}

void TestRegExport::jsonRoundTrip()
{
    // Registers 0 and 1 get 0x4B and 0x5A. Register 2 keeps its default 0x7F, and register 3, with
    // no fields, stays 0.
    RegBank bank(awkward);
    setValues(bank, {0x4B, 0x5A});
    const QJsonObject document = QJsonDocument::fromJson(RegExport::json(bank, {"dump x.txt", std::nullopt})).object();
    QCOMPARE(document.value("definition").toString(), QString("awkward_dig.ini"));
    QCOMPARE(document.value("width").toInt(), 8);
    // The type is 2 because the file name contains dig, matching the rules tested in registerType.
    QCOMPARE(document.value("registerType").toInt(), 2);
    // The values key holds the Origin text, not the register values.
    QCOMPARE(document.value("values").toString(), QString("dump x.txt"));
    QCOMPARE(document.value("chip").toObject().value("read").toBool(), false);
    const QJsonArray registers = document.value("registers").toArray();
    QCOMPARE(registers.size(), bank.count());
    const quint32 expected[] = {0x4B, 0x5A, 0x7F, 0};
    for (int row = 0; row < bank.count(); ++row) {
        const QJsonObject reg = registers.at(row).toObject();
        const RegDetails details = bank.details(row);
        QCOMPARE(reg.value("name").toString(), bank.entry(row).name);
        QCOMPARE(quint32(reg.value("address").toInt()), details.address());
        QCOMPARE(quint32(reg.value("value").toDouble()), expected[row]);
        QCOMPARE(hexNumber(reg.value("hex").toString()), expected[row]);
        const QJsonArray fields = reg.value("fields").toArray();
        QCOMPARE(fields.size(), details.fields.size());
        for (int i = 0; i < fields.size(); ++i) {
            const QJsonObject field = fields.at(i).toObject();
            const RegField &defined = details.fields.at(i);
            QCOMPARE(field.value("name").toString(), defined.name);
            QCOMPARE(field.value("description").toString(), defined.description);
            QCOMPARE(field.value("shift").toInt(), defined.range.lo());
            QCOMPARE(field.value("width").toInt(), defined.range.width());
            // The JSON mask is the field mask shifted into place: bits 4:1 give 0xF<<1 = 0x1E.
            QCOMPARE(hexNumber(field.value("mask").toString()), quint32(defined.range.mask() << defined.range.lo()));
            // Example: register 0 holds 0x4B, and the Chinese field at bits 4:1 holds
            // (0x4B>>1)&0xF = 5.
            QCOMPARE(quint32(field.value("value").toDouble()), defined.range.extract(expected[row]));
        }
    }
    QCOMPARE(registers.at(2).toObject().value("name").toString(), QString::fromUtf8("增益寄存器"));
}

// Expected layout: a header row, then for each register one line with the last six columns empty,
// followed by one line per field that repeats the register's first three columns.
void TestRegExport::csvRoundTrip()
{
    RegBank bank(QString(REG_FIXTURES "/rf_ana_bank.ini"));
    // Register 2 keeps its default 0xABCD0000 and register 3 has no fields, so both stay out of
    // setValues.
    setValues(bank, {0xA5000003, 0x7012});
    const QByteArray bytes = RegExport::csv(bank);
    // parseCsv only keeps rows that end in CRLF, so this check guards the last row.
    QVERIFY(bytes.endsWith("\r\n"));
    const QList<QStringList> rows = parseCsv(QString::fromUtf8(bytes));
    QCOMPARE(rows.first(), (QStringList{"register", "address", "value", "field", "bits", "shift", "mask", "field_value",
                                        "description"}));
    int line = 1;
    const quint32 expected[] = {0xA5000003, 0x7012, 0xABCD0000, 0};
    for (int row = 0; row < bank.count(); ++row) {
        const RegDetails details = bank.details(row);
        // QList::value returns an empty list past the end, so a missing line fails the size check
        // instead of crashing.
        const QStringList registerLine = rows.value(line++);
        QCOMPARE(registerLine.size(), 9);
        QCOMPARE(registerLine.at(0), bank.entry(row).name);
        QCOMPARE(hexNumber(registerLine.at(1)), details.address());
        QCOMPARE(hexNumber(registerLine.at(2)), expected[row]);
        QVERIFY(registerLine.mid(3).join("").isEmpty());
        for (const RegField &field : details.fields) {
            const QStringList fieldLine = rows.value(line++);
            QCOMPARE(fieldLine.mid(0, 3), registerLine.mid(0, 3));
            QCOMPARE(fieldLine.at(3), field.name);
            QCOMPARE(fieldLine.at(4), field.bitRangeText);
            QCOMPARE(fieldLine.at(5).toInt(), field.range.lo());
            QCOMPARE(hexNumber(fieldLine.at(6)), quint32(field.range.mask() << field.range.lo()));
            QCOMPARE(hexNumber(fieldLine.at(7)), field.range.extract(expected[row]));
            QCOMPARE(fieldLine.at(8), field.description);
        }
    }
    // The running line count must equal the number of parsed rows, so any extra row fails here.
    QCOMPARE(rows.size(), line);

    // Commas and Chinese texts come back whole.
    RegBank odd(awkward);
    // Row 0 is the header, row 1 is TX CFG, and rows 2 to 4 are its fields. Row 3 is therefore the
    // Chinese field, and row 7 is the Chinese register after TX-CFG and its one field.
    const QList<QStringList> oddRows = parseCsv(QString::fromUtf8(RegExport::csv(odd)));
    QCOMPARE(oddRows.at(3).at(3), QString::fromUtf8("信道"));
    QCOMPARE(oddRows.at(3).at(8), QString::fromUtf8("信道号,coarse"));
    QCOMPARE(oddRows.at(7).at(0), QString::fromUtf8("增益寄存器"));
}

void TestRegExport::formatNames()
{
    // Only the lower-case names are accepted: C fails and h is not a format name.
    QCOMPARE(RegExport::formatNamed("c"), std::optional<RegExport::Format>(RegExport::Format::C));
    QCOMPARE(RegExport::formatNamed("json"), std::optional<RegExport::Format>(RegExport::Format::Json));
    QCOMPARE(RegExport::formatNamed("csv"), std::optional<RegExport::Format>(RegExport::Format::Csv));
    QVERIFY(!RegExport::formatNamed("C"));
    QVERIFY(!RegExport::formatNamed("h"));
}

QTEST_GUILESS_MAIN(TestRegExport)
#include "tst_regexport.moc"

// SPDX-License-Identifier: Apache-2.0
// Numbers as engineers type them into value fields, per field width.
#include "regs/RegNumberParser.h"

#include <QtTest>

// Registering Plain as a metatype lets it serve as a QTest column type and be fetched with QFETCH.
Q_DECLARE_METATYPE(RegNumberParser::Plain)

class TestRegNumberParser : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bits");
        QTest::addColumn<RegNumberParser::Plain>("plain");
        // qint64 holds both the full 32-bit value 0xFFFFFFFF and the -1 refusal sentinel without
        // either clashing with a real value.
        QTest::addColumn<qint64>("value"); // -1: refused
        // Holds only a part of the refusal message, matched with contains(). Rows that are
        // accepted give an empty string, and parse() checks that their problem is really empty.
        QTest::addColumn<QString>("problem");
        const auto hex = RegNumberParser::Plain::Hex;
        const auto dec = RegNumberParser::Plain::Decimal;
        // Accepted in a value box, where plain digits are hex.
        QTest::newRow("plain hex") << "1F" << 8 << hex << qint64(31) << "";
        QTest::newRow("0x") << "0x1F" << 8 << hex << qint64(31) << "";
        QTest::newRow("0X, lower digits") << "0X1f" << 8 << hex << qint64(31) << "";
        QTest::newRow("h suffix") << "1Fh" << 8 << hex << qint64(31) << "";
        QTest::newRow("H suffix") << "1FH" << 8 << hex << qint64(31) << "";
        QTest::newRow("binary") << "0b11111" << 8 << hex << qint64(31) << "";
        QTest::newRow("decimal #") << "#31" << 8 << hex << qint64(31) << "";
        QTest::newRow("blanks around") << " 1f " << 8 << hex << qint64(31) << "";
        // In hex mode an empty box reads as 0. The "decimal, empty" row shows that the same text
        // is refused when plain digits are decimal.
        QTest::newRow("empty is 0") << "" << 8 << hex << qint64(0) << "";
        // A trailing d marks decimal only when plain digits are decimal. Here it is the last hex
        // digit, so "3d" is 0x3D, or 61.
        QTest::newRow("d is a hex digit") << "3d" << 8 << hex << qint64(0x3D) << "";
        QTest::newRow("largest of 8 bits") << "ff" << 8 << hex << qint64(255) << "";
        QTest::newRow("1 bit") << "1" << 1 << hex << qint64(1) << "";
        QTest::newRow("1 bit binary") << "0b1" << 1 << hex << qint64(1) << "";
        QTest::newRow("5 bits decimal") << "#31" << 5 << hex << qint64(31) << "";
        QTest::newRow("32 bits") << "0xFFFFFFFF" << 32 << hex << qint64(0xFFFFFFFF) << "";
        QTest::newRow("32 bits decimal") << "#4294967295" << 32 << hex << qint64(0xFFFFFFFF) << "";
        // Leading zeros do not count toward the width: nine digits of value 1 still fit 4 bits. In
        // "nine hex digits", nine significant digits give 0x123456789, which is above 32 bits.
        QTest::newRow("leading zeros") << "000000001" << 4 << hex << qint64(1) << "";
        // Refused, with the reason.
        QTest::newRow("above 1 bit") << "2" << 1 << hex << qint64(-1) << "does not fit 1 bits (largest 0x1)";
        QTest::newRow("above 5 bits") << "#32" << 5 << hex << qint64(-1) << "does not fit 5 bits (largest 0x1f)";
        QTest::newRow("above 8 bits") << "0x100" << 8 << hex << qint64(-1) << "does not fit 8 bits (largest 0xff)";
        // Only the start of the message is checked here. The rows above already pin the "(largest
        // ...)" tail.
        QTest::newRow("above 8 bits, h") << "1FFh" << 8 << hex << qint64(-1) << "does not fit 8 bits";
        QTest::newRow("above 32 bits") << "0x100000000" << 32 << hex << qint64(-1) << "does not fit 32 bits";
        QTest::newRow("nine hex digits") << "123456789" << 32 << hex << qint64(-1) << "does not fit 32 bits";
        // A decimal far beyond 64 bits must be refused as too large, not wrapped around into some
        // value that fits.
        QTest::newRow("huge decimal") << "#99999999999999999999999" << 32 << hex << qint64(-1) << "does not fit";
        QTest::newRow("not binary") << "0b102" << 8 << hex << qint64(-1) << "\"2\" is not a binary digit";
        QTest::newRow("not decimal") << "#1F" << 8 << hex << qint64(-1) << "\"F\" is not a decimal digit";
        QTest::newRow("not hex") << "1G" << 8 << hex << qint64(-1) << "\"G\" is not a hex digit";
        QTest::newRow("prefix only") << "0x" << 8 << hex << qint64(-1) << "has no digits";
        QTest::newRow("# only") << "#" << 8 << hex << qint64(-1) << "has no digits";
        // A prefix and a suffix together are not both honoured: after 0x, the trailing h is read
        // as a digit and refused.
        QTest::newRow("both prefix and suffix") << "0x1Fh" << 8 << hex << qint64(-1) << "\"h\" is not a hex digit";
        QTest::newRow("sign") << "-1" << 8 << hex << qint64(-1) << "\"-\" is not a hex digit";
        // Where plain digits are decimal, a trailing d marks decimal too.
        QTest::newRow("decimal plain") << "31" << 8 << dec << qint64(31) << "";
        QTest::newRow("decimal d") << "31d" << 8 << dec << qint64(31) << "";
        QTest::newRow("decimal D") << "31D" << 8 << dec << qint64(31) << "";
        // Even where plain digits are decimal, an explicit h, 0x or 0b still selects that base.
        QTest::newRow("decimal, hex h") << "1Fh" << 8 << dec << qint64(31) << "";
        QTest::newRow("decimal, 0x") << "0x1F" << 8 << dec << qint64(31) << "";
        QTest::newRow("decimal, binary") << "0b11111" << 8 << dec << qint64(31) << "";
        QTest::newRow("decimal, empty") << "" << 8 << dec << qint64(-1) << "no number";
        QTest::newRow("decimal, hex digit") << "1F" << 8 << dec << qint64(-1) << "\"F\" is not a decimal digit";
        QTest::newRow("decimal, too large") << "256d" << 8 << dec << qint64(-1) << "does not fit 8 bits";
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(int, bits);
        QFETCH(RegNumberParser::Plain, plain);
        QFETCH(qint64, value);
        QFETCH(QString, problem);
        const RegNumberParser::Result result = RegNumberParser::parse(text, bits, plain);
        // ok() must agree with the sentinel: a non-negative expected value means accepted, -1
        // means refused.
        QCOMPARE(result.ok(), value >= 0);
        if (value >= 0) {
            // An accepted result must carry a value, since it is dereferenced here.
            QCOMPARE(qint64(*result.value), value);
            QVERIFY(result.problem.isEmpty());
        } else {
            // On failure the actual problem text is printed, which shows what the parser said
            // instead.
            QVERIFY2(result.problem.contains(problem), qPrintable(result.problem));
        }
    }

    void ruleNamesEveryForm()
    {
        // The help text for the default plain mode must show every explicit form the parse rows
        // accept.
        for (const char *form : {"0x1F", "1Fh", "0b11111", "#31"})
            QVERIFY(RegNumberParser::rule().contains(form));
        QVERIFY(RegNumberParser::rule(RegNumberParser::Plain::Decimal).contains("31d"));
    }
};

// No widgets are involved, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestRegNumberParser)
#include "tst_regnumberparser.moc"

// SPDX-License-Identifier: Apache-2.0
// Register model arithmetic and texts: hex parse, addresses, defaults, bit
// ranges, field arithmetic, input patterns, value records, register types.
#include "regs/RegBitRange.h"
#include "regs/RegDefinitionFile.h"
#include "regs/RegDetails.h"
#include "regs/RegEntry.h"
#include "regs/RegField.h"
#include "regs/RegHex.h"
#include "regs/RegValueRecord.h"

#include <QRegularExpression>
#include <QtTest>

// Lets RegWidth serve as a QtTest data column for addColumn and QFETCH.
Q_DECLARE_METATYPE(RegWidth)

class TestRegModel : public QObject
{
    Q_OBJECT

private slots:
    void hexParse_data();
    void hexParse();
    void addressParse_data();
    void addressParse();
    void cleanDefault_data();
    void cleanDefault();
    void hexFormatting();
    void bitRange_data();
    void bitRange();
    void inputPattern_data();
    void inputPattern();
    void extractInsert_data();
    void extractInsert();
    void fieldChanged_data();
    void fieldChanged();
    void fieldDescriptor_data();
    void fieldDescriptor();
    void registerDefault_data();
    void registerDefault();
    void valueRecord_data();
    void valueRecord();
    void emptyValueRecord();
    void entryKeepsRecordAsText();
    void registerType_data();
    void registerType();
};

// Accepted input: optional blanks around the text, an optional 0x or 0X prefix, then ASCII hex
// digits fitting in 32 bits. Anything else returns 0, so 0 means both a parsed zero and a rejected
// text.
void TestRegModel::hexParse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("value");
    QTest::newRow("upper") << "1F" << 0x1Fu;
    QTest::newRow("lower") << "1f" << 0x1Fu;
    QTest::newRow("blanks and line end") << "  1f \r\n" << 0x1Fu;
    QTest::newRow("0x") << "0x1F" << 0x1Fu;
    QTest::newRow("0X") << "0X1f" << 0x1Fu;
    QTest::newRow("blank before 0x") << " 0xA5" << 0xA5u;
    QTest::newRow("max") << "FFFFFFFF" << 0xFFFFFFFFu;
    QTest::newRow("leading zeros") << "00000000001f" << 0x1Fu;
    // 0x100000000 is one past the largest 32-bit value.
    QTest::newRow("above 32 bits") << "100000000" << 0u;
    QTest::newRow("far above 32 bits") << "0xFFFFFFFFFFFFFFFFFFFF" << 0u;
    QTest::newRow("empty") << "" << 0u;
    QTest::newRow("blanks only") << "   " << 0u;
    QTest::newRow("prefix only") << "0x" << 0u;
    QTest::newRow("two prefixes") << "0x0x1" << 0u;
    // Unlike parseAddress and cleanDefault, parse does not accept an h suffix.
    QTest::newRow("uppercase H suffix") << "1FH" << 0u;
    QTest::newRow("lowercase h suffix") << "1Fh" << 0u;
    QTest::newRow("junk digit") << "1g" << 0u;
    QTest::newRow("inner blank") << "1 2" << 0u;
    QTest::newRow("sign minus") << "-1" << 0u;
    QTest::newRow("sign plus") << "+1" << 0u;
    QTest::newRow("full-width digit") << QString::fromUtf8("\xEF\xBC\x91") << 0u;
}

void TestRegModel::hexParse()
{
    QFETCH(QString, text);
    QFETCH(quint32, value);
    QCOMPARE(RegHex::parse(text), value);
}

// parseAddress also drops one trailing lowercase h before parsing. An uppercase H, an inner h or a
// second h leaves text that parse rejects, so the result is 0.
void TestRegModel::addressParse_data()
{
    QTest::addColumn<QString>("addr");
    QTest::addColumn<quint32>("address");
    QTest::addColumn<quint8>("deviceAddress");
    QTest::newRow("plain") << "1A" << 0x1Au << quint8(0x1A);
    QTest::newRow("0x") << "0x1A" << 0x1Au << quint8(0x1A);
    QTest::newRow("trailing h") << "1Ah" << 0x1Au << quint8(0x1A);
    QTest::newRow("trailing H stays") << "1AH" << 0u << quint8(0);
    QTest::newRow("h inside stays") << "1h2" << 0u << quint8(0);
    QTest::newRow("only one h dropped") << "1Ahh" << 0u << quint8(0);
    // The address keeps all nine bits, while the device address takes only the low byte: 0x1FF
    // gives 0xFF.
    QTest::newRow("wide address") << "0x1FF" << 0x1FFu << quint8(0xFF);
    QTest::newRow("empty") << "" << 0u << quint8(0);
    QTest::newRow("only h") << "h" << 0u << quint8(0);
}

void TestRegModel::addressParse()
{
    QFETCH(QString, addr);
    QFETCH(quint32, address);
    QFETCH(quint8, deviceAddress);
    QCOMPARE(RegHex::parseAddress(addr), address);
    // RegDetails::address must agree with parseAddress on the same addr text.
    RegDetails details;
    details.addr = addr;
    QCOMPARE(details.address(), address);
    QCOMPARE(quint8(details.address() & 0xFF), deviceAddress);
}

// cleanDefault removes every blank, then one trailing lowercase h, and an empty result becomes
// "0". For example, " 1 F\th " becomes "1Fh" and then "1F". Likewise, "1hh" keeps "1h", which
// parse then rejects.
void TestRegModel::cleanDefault_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("value");
    QTest::newRow("blank before h") << "1F h"
                                    << "1F" << 0x1Fu;
    QTest::newRow("blanks everywhere") << " 1 F\th "
                                       << "1F" << 0x1Fu;
    QTest::newRow("empty") << ""
                           << "0" << 0u;
    QTest::newRow("blanks only") << "   "
                                 << "0" << 0u;
    QTest::newRow("only h") << "h"
                            << "0" << 0u;
    QTest::newRow("uppercase H stays") << "1FH"
                                       << "1FH" << 0u;
    QTest::newRow("one h only") << "1hh"
                                << "1h" << 0u;
    QTest::newRow("0x kept") << "0x3"
                             << "0x3" << 3u;
    QTest::newRow("plain") << "a5"
                           << "a5" << 0xA5u;
}

void TestRegModel::cleanDefault()
{
    QFETCH(QString, item);
    QFETCH(QString, text);
    QFETCH(quint32, value);
    QCOMPARE(RegHex::cleanDefault(item), text);
    QCOMPARE(RegHex::parse(RegHex::cleanDefault(item)), value);
}

// padded gives lower-case hex zero-filled to the given number of digits; unpadded has no leading
// zeros but keeps a single 0 for zero.
void TestRegModel::hexFormatting()
{
    QCOMPARE(RegHex::padded(0xA5F0, 8), QStringLiteral("0000a5f0"));
    QCOMPARE(RegHex::padded(0xA5, 2), QStringLiteral("a5"));
    QCOMPARE(RegHex::padded(0x5, 2), QStringLiteral("05"));
    QCOMPARE(RegHex::padded(0xFFFFFFFF, 8), QStringLiteral("ffffffff"));
    QCOMPARE(RegHex::unpadded(0), QStringLiteral("0"));
    QCOMPARE(RegHex::unpadded(0x1F), QStringLiteral("1f"));
    QCOMPARE(RegHex::unpadded(0xDEADBEEF), QStringLiteral("deadbeef"));
}

// A range is hi:lo or a single bit, with bits 0 to 31 and hi not below lo. Blanks around the
// numbers and any part after the second are ignored. The width is hi-lo+1, so 31:16 gives 16.
void TestRegModel::bitRange_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("hi");
    QTest::addColumn<int>("lo");
    QTest::addColumn<int>("width");
    QTest::newRow("single bit") << "7" << true << 7 << 7 << 1;
    QTest::newRow("byte") << "7:0" << true << 7 << 0 << 8;
    QTest::newRow("whole register") << "31:0" << true << 31 << 0 << 32;
    QTest::newRow("upper half") << "31:16" << true << 31 << 16 << 16;
    QTest::newRow("same bit twice") << "5:5" << true << 5 << 5 << 1;
    QTest::newRow("third part ignored") << "7:0:3" << true << 7 << 0 << 8;
    QTest::newRow("blanks around numbers") << " 7 : 0 " << true << 7 << 0 << 8;
    QTest::newRow("leading zeros") << "07:00" << true << 7 << 0 << 8;
    QTest::newRow("reversed") << "0:7" << false << 0 << 0 << 0;
    QTest::newRow("bit 32") << "32" << false << 0 << 0 << 0;
    QTest::newRow("range past bit 31") << "40:36" << false << 0 << 0 << 0;
    QTest::newRow("negative") << "3:-1" << false << 0 << 0 << 0;
    QTest::newRow("empty") << "" << false << 0 << 0 << 0;
    QTest::newRow("colon only") << ":" << false << 0 << 0 << 0;
    QTest::newRow("missing lower") << "7:" << false << 0 << 0 << 0;
    QTest::newRow("not a number") << "a" << false << 0 << 0 << 0;
    QTest::newRow("huge number") << "99999999999999999999" << false << 0 << 0 << 0;
}

void TestRegModel::bitRange()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    const std::optional<RegBitRange> range = RegBitRange::parse(text);
    QCOMPARE(range.has_value(), valid);
    // The hi, lo and width columns are only checked for valid rows.
    if (!valid)
        return;
    QTEST(range->hi(), "hi");
    QTEST(range->lo(), "lo");
    QTEST(range->width(), "width");
}

// The pattern limits the leading digit to the bits left over after whole nibbles, followed by up
// to width/4 full hex digits. For example, a width of 5 is one nibble plus one bit, giving [0-1]
// then one hex digit. A width of 31 is seven nibbles plus three bits, giving [0-7].
void TestRegModel::inputPattern_data()
{
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("largest");
    QTest::newRow("w=1") << "7"
                         << "[0-1]{0,1}"
                         << "1";
    QTest::newRow("w=2") << "1:0"
                         << "[0-3]{0,1}"
                         << "3";
    QTest::newRow("w=3") << "7:5"
                         << "[0-7]{0,1}"
                         << "7";
    QTest::newRow("w=4") << "3:0"
                         << "[0-9A-Fa-f]{0,1}"
                         << "f";
    QTest::newRow("w=5") << "4:0"
                         << "[0-1]{0,1}[0-9A-Fa-f]{0,1}"
                         << "1f";
    QTest::newRow("w=8") << "7:0"
                         << "[0-9A-Fa-f]{0,2}"
                         << "ff";
    QTest::newRow("w=31") << "30:0"
                          << "[0-7]{0,1}[0-9A-Fa-f]{0,7}"
                          << "7fffffff";
    QTest::newRow("w=32") << "31:0"
                          << "[0-9A-Fa-f]{0,8}"
                          << "ffffffff";
}

void TestRegModel::inputPattern()
{
    QFETCH(QString, range);
    QFETCH(QString, pattern);
    QFETCH(QString, largest);
    const RegBitRange bits = *RegBitRange::parse(range);
    QCOMPARE(bits.inputPattern(), pattern);
    // The box must accept the field's largest value and nothing one bit wider.
    const QRegularExpression re(QRegularExpression::anchoredPattern(bits.inputPattern()));
    QVERIFY(re.match(largest).hasMatch());
    QVERIFY(re.match(largest.toUpper()).hasMatch());
    // Every part of the pattern is optional, so an empty box is accepted.
    QVERIFY(re.match(QString()).hasMatch());
    // The value 1<<width is the smallest one bit too wide: a width of 5 gives "20", which fails. A
    // width of 32 is skipped because shifting a 32-bit value by 32 is not defined.
    if (bits.width() < 32)
        QVERIFY(!re.match(RegHex::unpadded(quint32(1) << bits.width())).hasMatch());
}

// extract shifts right by lo and masks to the width. insert replaces only the range's bits, cuts
// the field to the range width and the result to the register width. Example: 0x1F into bits 7:4
// of 0xAB is cut to 0xF, giving 0xFB.
void TestRegModel::extractInsert_data()
{
    QTest::addColumn<QString>("range");
    QTest::addColumn<RegWidth>("width");
    QTest::addColumn<quint32>("reg");
    QTest::addColumn<quint32>("extracted");
    QTest::addColumn<quint32>("field");
    QTest::addColumn<quint32>("inserted");
    QTest::newRow("32 bits wide") << "31:0" << RegWidth::Bits32 << 0xDEADBEEFu << 0xDEADBEEFu << 0xFFFFFFFFu
                                  << 0xFFFFFFFFu;
    QTest::newRow("nibble") << "7:4" << RegWidth::Bits32 << 0xABu << 0xAu << 0x1Fu << 0xFBu;
    QTest::newRow("top bit set") << "31" << RegWidth::Bits32 << 0x80000000u << 1u << 1u << 0x80000000u;
    QTest::newRow("top bit inserted") << "31" << RegWidth::Bits32 << 0x1u << 0u << 1u << 0x80000001u;
    QTest::newRow("insert ORs") << "3:0" << RegWidth::Bits32 << 0x10u << 0u << 0x5u << 0x15u;
    QTest::newRow("8-bit byte") << "7:0" << RegWidth::Bits8 << 0xA5u << 0xA5u << 0x1FFu << 0xFFu;
    // Bits 15:8 lie above an 8-bit register, so inserting leaves 0x12 unchanged.
    QTest::newRow("8-bit field above register") << "15:8" << RegWidth::Bits8 << 0x12u << 0u << 0xFFu << 0x12u;
    QTest::newRow("8-bit top nibble") << "7:5" << RegWidth::Bits8 << 0xE0u << 7u << 0xFu << 0xE0u;
}

void TestRegModel::extractInsert()
{
    QFETCH(QString, range);
    QFETCH(RegWidth, width);
    QFETCH(quint32, reg);
    QFETCH(quint32, field);
    const RegBitRange bits = *RegBitRange::parse(range);
    QTEST(bits.extract(reg), "extracted");
    QTEST(bits.insert(reg, field, width), "inserted");
}

// Only bits inside the range count: 0x112 and 0x212 differ at bits 8 and 9, outside 7:0.
void TestRegModel::fieldChanged_data()
{
    QTest::addColumn<QString>("range");
    QTest::addColumn<quint32>("a");
    QTest::addColumn<quint32>("b");
    QTest::addColumn<bool>("changed");
    QTest::newRow("same") << "7:0" << 0x12u << 0x12u << false;
    QTest::newRow("outside field") << "7:0" << 0x112u << 0x212u << false;
    QTest::newRow("inside field") << "7:4" << 0x10u << 0x20u << true;
    QTest::newRow("bit 31 on 32-bit field") << "31:0" << 0u << 0x80000000u << true;
    QTest::newRow("single bit flipped") << "3" << 0x7u << 0xFu << true;
    QTest::newRow("single bit, other bit flipped") << "3" << 0x8u << 0xFu << false;
}

void TestRegModel::fieldChanged()
{
    QFETCH(QString, range);
    QFETCH(quint32, a);
    QFETCH(quint32, b);
    QFETCH(bool, changed);
    const RegBitRange bits = *RegBitRange::parse(range);
    QCOMPARE(bits.changed(a, b), changed);
    // changed must agree with comparing the extracted field values.
    QCOMPARE(bits.changed(a, b), bits.extract(a) != bits.extract(b));
}

// A descriptor is exactly five |-separated items: name, bit range, default, one unchecked item,
// and description. Commas are plain text, empty items are kept, and the range must parse. The
// default is cleaned as in cleanDefault, so "1F h" gives "1F".
void TestRegModel::fieldDescriptor_data()
{
    QTest::addColumn<QString>("descriptor");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("bitRange");
    QTest::addColumn<QString>("defaultText");
    QTest::addColumn<quint32>("defaultValue");
    QTest::addColumn<QString>("description");
    QTest::newRow("full") << "TX_EN|7:0|1F h|RW|enable" << true << "TX_EN"
                          << "7:0"
                          << "1F" << 0x1Fu << "enable";
    QTest::newRow("commas in items") << "A,B|3|1|x|one, two" << true << "A,B"
                                     << "3"
                                     << "1" << 1u << "one, two";
    // An empty default item is cleaned to "0", which gives a default value of 0.
    QTest::newRow("empty items kept") << "|5|||" << true << ""
                                      << "5"
                                      << "0" << 0u << "";
    QTest::newRow("uppercase H default") << "F|3:0|1FH|x|d" << true << "F"
                                         << "3:0"
                                         << "1FH" << 0u << "d";
    QTest::newRow("four items") << "F|3:0|1|x" << false << ""
                                << ""
                                << "" << 0u << "";
    QTest::newRow("six items") << "F|3:0|1|x|d|e" << false << ""
                               << ""
                               << "" << 0u << "";
    QTest::newRow("no separators") << "F" << false << ""
                                   << ""
                                   << "" << 0u << "";
    QTest::newRow("empty descriptor") << "" << false << ""
                                      << ""
                                      << "" << 0u << "";
    QTest::newRow("reversed range") << "F|0:7|1|x|d" << false << ""
                                    << ""
                                    << "" << 0u << "";
    QTest::newRow("empty range") << "F||1|x|d" << false << ""
                                 << ""
                                 << "" << 0u << "";
}

void TestRegModel::fieldDescriptor()
{
    QFETCH(QString, descriptor);
    QFETCH(bool, valid);
    const std::optional<RegField> field = RegField::parse(descriptor);
    QCOMPARE(field.has_value(), valid);
    if (!valid)
        return;
    QTEST(field->name, "name");
    QTEST(field->bitRangeText, "bitRange");
    QTEST(field->defaultText, "defaultText");
    QTEST(field->defaultValue(), "defaultValue");
    QTEST(field->description, "description");
}

// Each field's default is cut to the field width, shifted to lo and ORed with the others, then cut
// to the register width. So 0x1F | 0xA<<28 = 0xA000001F. Overlapping fields give 5 | 2 = 7. The
// 8-bit cut drops field B at bits 11:8, leaving 0xF0.
void TestRegModel::registerDefault_data()
{
    QTest::addColumn<QStringList>("descriptors");
    QTest::addColumn<RegWidth>("width");
    QTest::addColumn<quint32>("value");
    QTest::newRow("no fields") << QStringList() << RegWidth::Bits32 << 0u;
    QTest::newRow("two fields") << QStringList{"A|7:0|1F|x|", "B|31:28|A h|x|"} << RegWidth::Bits32 << 0xA000001Fu;
    QTest::newRow("default wider than field") << QStringList{"A|3:0|1F|x|"} << RegWidth::Bits32 << 0xFu;
    QTest::newRow("overlapping fields OR") << QStringList{"A|3:0|5|x|", "B|1:0|2|x|"} << RegWidth::Bits32 << 0x7u;
    QTest::newRow("whole register") << QStringList{"A|31:0|FFFFFFFF|x|"} << RegWidth::Bits32 << 0xFFFFFFFFu;
    QTest::newRow("8-bit cut") << QStringList{"A|7:4|F|x|", "B|11:8|F|x|"} << RegWidth::Bits8 << 0xF0u;
}

void TestRegModel::registerDefault()
{
    QFETCH(QStringList, descriptors);
    QFETCH(RegWidth, width);
    RegDetails details;
    for (const QString &descriptor : descriptors)
        details.fields.append(*RegField::parse(descriptor));
    QTEST(details.defaultValue(width), "value");
}

// The text is the previous value then the current one, each zero-padded to the register width: 8
// hex digits each at 32 bits, 2 at 8 bits.
void TestRegModel::valueRecord_data()
{
    QTest::addColumn<RegWidth>("width");
    QTest::addColumn<quint32>("previous");
    QTest::addColumn<quint32>("current");
    QTest::addColumn<QString>("text");
    QTest::newRow("32-bit") << RegWidth::Bits32 << 0x1234u << 0xA5F0u << "000012340000a5f0";
    QTest::newRow("32-bit full") << RegWidth::Bits32 << 0xFFFFFFFFu << 0u << "ffffffff00000000";
    QTest::newRow("8-bit") << RegWidth::Bits8 << 0x1u << 0xFFu << "01ff";
}

void TestRegModel::valueRecord()
{
    QFETCH(RegWidth, width);
    QFETCH(quint32, previous);
    QFETCH(quint32, current);
    QFETCH(QString, text);
    const RegValueRecord record{previous, current};
    QCOMPARE(record.toText(width), text);
    const std::optional<RegValueRecord> back = RegValueRecord::fromText(text, width);
    QVERIFY(back.has_value());
    QCOMPARE(back->previous, previous);
    QCOMPARE(back->current, current);
}

// Empty text has no record at either width.
void TestRegModel::emptyValueRecord()
{
    QVERIFY(!RegValueRecord::fromText(QString(), RegWidth::Bits32).has_value());
    QVERIFY(!RegValueRecord::fromText(QString(), RegWidth::Bits8).has_value());
}

// A new entry has no record. setRecord stores the record as text at the given width, so 0xA5 and
// 0x5A at 8 bits become "a55a", and record parses it back.
void TestRegModel::entryKeepsRecordAsText()
{
    RegEntry entry;
    QVERIFY(!entry.record(RegWidth::Bits8).has_value());
    entry.setRecord(RegValueRecord{0xA5, 0x5A}, RegWidth::Bits8);
    QCOMPARE(entry.valueRecord, QStringLiteral("a55a"));
    QCOMPARE(entry.record(RegWidth::Bits8)->current, 0x5Au);
    QCOMPARE(entry.record(RegWidth::Bits8)->previous, 0xA5u);
}

// Only the file name before its first dot is searched, case-sensitively, for sfr (1), dig (2) or
// ana (3). The first marker in that order wins regardless of position, and no marker gives 0. The
// marker may sit inside a word, so banana gives 3, while anadig gives 2 because dig is checked
// before ana.
void TestRegModel::registerType_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("type");
    QTest::newRow("sfr") << "/home/u/chip_sfr.ini" << 1;
    QTest::newRow("dig") << "bank_dig.ini" << 2;
    QTest::newRow("ana") << "C:/regs/ana_regs.ini" << 3;
    QTest::newRow("dig and sfr: sfr first") << "dig_sfr.ini" << 1;
    QTest::newRow("ana and dig: dig first") << "anadig.ini" << 2;
    QTest::newRow("no marker") << "bank.ini" << 0;
    QTest::newRow("case-sensitive") << "SFR_DIG_ANA.ini" << 0;
    QTest::newRow("marker in folder only") << "/sfr/dig/bank.ini" << 0;
    QTest::newRow("marker after first dot") << "bank.sfr.ini" << 0;
    QTest::newRow("marker inside word") << "banana.ini" << 3;
}

void TestRegModel::registerType()
{
    QFETCH(QString, path);
    QTEST(RegDefinitionFile::registerTypeOf(path), "type");
}

QTEST_GUILESS_MAIN(TestRegModel)
#include "tst_regmodel.moc"

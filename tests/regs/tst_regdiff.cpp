// SPDX-License-Identifier: Apache-2.0
// Comparing two sets of register values: which registers and fields differ,
// bits outside the fields, registers only one side holds, and the values a
// dump file gives.
#include "regs/RegBank.h"
#include "regs/RegDiff.h"

#include <QBuffer>
#include <QtTest>

namespace {
// The expected texts below show rows 0, 1 and 2 of this 8-bit fixture as MODE_CTRL at 0x20, 状态 at
// 0x21 and TX_PWR at 0x22.
const QString dig8File = QStringLiteral(REG_FIXTURES "/rf_dig_8bit.ini");

// "name left right fields other", values in hex, "-" for a side without the register.
QStringList describe(const QVector<RegDiff::Difference> &differences)
{
    QStringList lines;
    for (const RegDiff::Difference &difference : differences) {
        QStringList fields;
        for (const RegDiff::FieldDifference &field : difference.fields)
            fields
                << QString("%1[%2]=%3/%4").arg(field.name, field.bits).arg(field.left, 0, 16).arg(field.right, 0, 16);
        // otherBits comes last, in hex, and holds the changed bits that no field covers.
        lines << QString("%1@%2 %3 %4 {%5} %6")
                     .arg(difference.name)
                     .arg(difference.address, 0, 16)
                     .arg(difference.left ? QString::number(*difference.left, 16) : "-")
                     .arg(difference.right ? QString::number(*difference.right, 16) : "-")
                     .arg(fields.join(' '))
                     .arg(difference.otherBits, 0, 16);
    }
    return lines;
}
} // namespace

class TestRegDiff : public QObject
{
    Q_OBJECT

private slots:
    void compare_data();
    void compare();
    void dumpValuesTakeTheLaterLine();
};

// RegValueMap is keyed by row. Only registers that differ, or that exist on one side only, appear
// in the result.
void TestRegDiff::compare_data()
{
    QTest::addColumn<RegValueMap>("left");
    QTest::addColumn<RegValueMap>("right");
    QTest::addColumn<QStringList>("expected");
    const QString mode = QString::fromUtf8("模式");
    const QString status = QString::fromUtf8("状态");
    QTest::newRow("equal") << RegValueMap{{0, 0x61}, {2, 0x5F}} << RegValueMap{{0, 0x61}, {2, 0x5F}} << QStringList();
    QTest::newRow("one field") << RegValueMap{{0, 0x61}} << RegValueMap{{0, 0x60}}
                               << QStringList{"MODE_CTRL@20 61 60 {EN[0]=1/0} 0"};
    // 0x61 holds 3 in bits 7:5 and 0xA0 holds 5. Fields are listed from the high bits down.
    QTest::newRow("two fields") << RegValueMap{{0, 0x61}} << RegValueMap{{0, 0xA0}}
                                << QStringList{QString("MODE_CTRL@20 61 a0 {%1[7:5]=3/5 EN[0]=1/0} 0").arg(mode)};
    // 0x61 ^ 0x7F = 0x1E, so bits 4..1 change. None of them lies in a field, so no field is listed
    // and otherBits is 1e.
    QTest::newRow("bits in no field") << RegValueMap{{0, 0x61}} << RegValueMap{{0, 0x7F}}
                                      << QStringList{"MODE_CTRL@20 61 7f {} 1e"};
    // 0x15F and 0x5F differ only in bit 8, which is beyond the 8-bit width, so the registers count
    // as equal.
    QTest::newRow("above the width") << RegValueMap{{2, 0x15F}} << RegValueMap{{2, 0x5F}} << QStringList();
    // Row 2 is equal on both sides and left out. The rest comes in row order, 0 before 1, whatever
    // order the maps hold.
    QTest::newRow("one side only, in list order")
        << RegValueMap{{2, 0x10}, {1, 0x0A}} << RegValueMap{{0, 0x61}, {2, 0x10}}
        << QStringList{"MODE_CTRL@20 - 61 {} 0", QString("%1@21 a - {} 0").arg(status)};
    QTest::newRow("several") << RegValueMap{{0, 0x61}, {1, 0x0A}, {2, 0x00}}
                             << RegValueMap{{0, 0x61}, {1, 0x05}, {2, 0xFF}}
                             << QStringList{QString("%1@21 a 5 {LEVEL[3:0]=a/5} 0").arg(status),
                                            "TX_PWR@22 0 ff {PWR[7:0]=0/ff} 0"};
}

void TestRegDiff::compare()
{
    QFETCH(RegValueMap, left);
    QFETCH(RegValueMap, right);
    QFETCH(QStringList, expected);
    RegBank bank(dig8File);
    QCOMPARE(describe(RegDiff::compare(bank, left, right)), expected);
    // The bank's own values are not touched.
    QVERIFY(!bank.record(0) && !bank.record(1) && !bank.record(2));
}

// tx_pwr matches TX_PWR regardless of case, and the later TX_PWR,0x20 replaces its 0x10.
// MODE_CTRL,1ff is cut to ff, nobody names no register, and row 1 has no line, so it is absent.
void TestRegDiff::dumpValuesTakeTheLaterLine()
{
    RegBank bank(dig8File);
    QBuffer dump;
    dump.setData("tx_pwr,10\nnobody,1\nMODE_CTRL,1ff\nTX_PWR,0x20\n");
    dump.open(QIODevice::ReadOnly | QIODevice::Text);
    QVector<RegFileProblem> problems;
    QCOMPARE(RegDiff::dumpValues(bank, dump, &problems), (RegValueMap{{0, 0xFF}, {2, 0x20}}));
    QCOMPARE(problems.size(), 2); // the unknown name and the value cut to 8 bits
    // Reading a dump fills only the returned map, not the bank.
    QVERIFY(!bank.record(0) && !bank.record(2));
}

QTEST_GUILESS_MAIN(TestRegDiff)
#include "tst_regdiff.moc"

// SPDX-License-Identifier: Apache-2.0
// The write history of a bank against the simulated chip, as a table of
// step sequences: what is remembered, what Undo writes back, and what a
// failed write, a failed undo and a link change leave.
#include "link/QHID_SPI_Class.h"
#include "regs/RegBank.h"
#include "regs/RegWriteHistory.h"
#include "sim/SimBench.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {
// The history tests run against the 8-bit definition, reached over the SPI bridge.
const QString dig8File = QStringLiteral(REG_FIXTURES "/rf_dig_8bit.ini");
constexpr int DigType = 2;
// Rows of the fixture: MODE_CTRL 0x20 (default 0x61), 状态 0x21, TX_PWR 0x22 (default 0x5f).
const QHash<QString, int> rowOf{{"MODE_CTRL", 0}, {"TX_PWR", 2}};
const QHash<QString, uint8_t> addressOf{{"MODE_CTRL", 0x20}, {"TX_PWR", 0x22}};
} // namespace

class TestRegWriteHistory : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimBench> bench;
    std::unique_ptr<QHID_Basic_Class> link;
    std::unique_ptr<RegBank> bank;

    // The notify window is set before every open(), both in init and in the "open" step.
    bool openLink()
    {
        link->setNotifyWindow(NativeWindowHandle(0x1234));
        return link->open();
    }

    // "read R", "write R V", "write-all", "undo", "close", "open", "link-change".
    QString runStep(const QString &step, RegWriteHistory &history, QHID_SPI_Class &otherLink)
    {
        // Values in steps are hex: "write TX_PWR 33" writes 0x33.
        const QStringList words = step.split(' ');
        const QString op = words.at(0);
        if (op == "read")
            return bank->readRow(rowOf.value(words.at(1))) ? "ok" : "fail";
        if (op == "write")
            return bank->writeValue(rowOf.value(words.at(1)), words.at(2).toUInt(nullptr, 16)) ? "ok" : "fail";
        if (op == "write-all")
            return bank->writeAll().ok() ? "ok" : "fail";
        if (op == "undo")
            return !history.canUndo() ? "none" : history.undo() ? "ok" : "fail";
        if (op == "close")
            return link->close() ? "ok" : "fail";
        if (op == "open")
            return openLink() ? "ok" : "fail";
        // The bank is moved to a second link that is never opened; the history entries made so far
        // are expected to be dropped.
        if (op == "link-change") {
            bank->setDevice(&otherLink);
            return "ok";
        }
        // Any other step returns text that can never match an expected result, so a mistyped step
        // fails the comparison.
        return "unknown step " + step;
    }

    static QStringList describe(const RegWriteHistory &history)
    {
        // Each entry becomes name@address old>new in unpadded lower-case hex; for example, a write
        // of 0x33 over 0x10 at 0x22 reads "TX_PWR@22 10>33".
        QStringList lines;
        for (const RegWriteHistory::Entry &entry : history.entries())
            lines << QString("%1@%2 %3>%4")
                         .arg(entry.name)
                         .arg(entry.address, 0, 16)
                         .arg(entry.oldValue, 0, 16)
                         .arg(entry.newValue, 0, 16);
        return lines;
    }

private slots:
    void init()
    {
        bench = std::make_unique<SimBench>();
        bench->plugBridge();
        link = std::make_unique<QHID_SPI_Class>();
        QVERIFY(openLink());
        bank = std::make_unique<RegBank>(dig8File);
        bank->setDevice(link.get());
        // The chip starts at values that differ from the definition defaults (0x61 and 0x5f). This
        // shows whether an undo restores what was read or only the page's default.
        bench->chip().setReg8(DigType, 0x20, 0x40);
        bench->chip().setReg8(DigType, 0x22, 0x10);
    }

    void cleanup()
    {
        bank.reset();
        link.reset();
        bench.reset();
    }

    void steps_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("results");
        QTest::addColumn<QStringList>("history");
        QTest::addColumn<uint>("modeCtrl"); // chip values at the end
        QTest::addColumn<uint>("txPwr");
        // "never read": the undo writes back 0x5F, the page's value before the write, not the
        // chip's 0x10. "failed undo": the chip keeps 0x33 and the entry stays for a later undo.
        // "write all": every register gets an entry even when the value is unchanged, and the
        // unread register shows its default 0x0a as "a".
        QTest::newRow("write after read, undo")
            << QStringList{"read TX_PWR", "write TX_PWR 33", "undo", "undo"} << QStringList{"ok", "ok", "ok", "none"}
            << QStringList() << 0x40u << 0x10u;
        QTest::newRow("write remembered")
            << QStringList{"read TX_PWR", "write TX_PWR 33", "write TX_PWR 44"} << QStringList{"ok", "ok", "ok"}
            << QStringList{"TX_PWR@22 10>33", "TX_PWR@22 33>44"} << 0x40u << 0x44u;
        QTest::newRow("undo in reverse order")
            << QStringList{"read TX_PWR", "read MODE_CTRL", "write TX_PWR 33", "write MODE_CTRL 41", "undo"}
            << QStringList{"ok", "ok", "ok", "ok", "ok"} << QStringList{"TX_PWR@22 10>33"} << 0x40u << 0x33u;
        QTest::newRow("never read: the page's value was replaced")
            << QStringList{"write TX_PWR 33", "undo"} << QStringList{"ok", "ok"} << QStringList() << 0x40u << 0x5Fu;
        QTest::newRow("failed write: nothing to undo")
            << QStringList{"read TX_PWR", "close", "write TX_PWR 33", "open", "undo"}
            << QStringList{"ok", "ok", "fail", "ok", "none"} << QStringList() << 0x40u << 0x10u;
        QTest::newRow("failed undo keeps the entry")
            << QStringList{"read TX_PWR", "write TX_PWR 33", "close", "undo", "open"}
            << QStringList{"ok", "ok", "ok", "fail", "ok"} << QStringList{"TX_PWR@22 10>33"} << 0x40u << 0x33u;
        QTest::newRow("undo after a failed undo")
            << QStringList{"read TX_PWR", "write TX_PWR 33", "close", "undo", "open", "undo"}
            << QStringList{"ok", "ok", "ok", "fail", "ok", "ok"} << QStringList() << 0x40u << 0x10u;
        QTest::newRow("link change clears") << QStringList{"read TX_PWR", "write TX_PWR 33", "link-change", "undo"}
                                            << QStringList{"ok", "ok", "ok", "none"} << QStringList() << 0x40u << 0x33u;
        QTest::newRow("write all: one entry per register")
            << QStringList{"read MODE_CTRL", "read TX_PWR", "write-all"} << QStringList{"ok", "ok", "ok"}
            << QStringList{"MODE_CTRL@20 40>40", QString::fromUtf8("状态@21 a>a"), "TX_PWR@22 10>10"} << 0x40u << 0x10u;
    }

    void steps()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, results);
        QFETCH(QStringList, history);
        QFETCH(uint, modeCtrl);
        QFETCH(uint, txPwr);
        // Only writes made while the history object exists are recorded, so it is built before any
        // step runs.
        RegWriteHistory writes(*bank);
        QHID_SPI_Class otherLink;
        QStringList got;
        for (const QString &step : steps)
            got << runStep(step, writes, otherLink);
        QCOMPARE(got, results);
        QCOMPARE(describe(writes), history);
        QCOMPARE(uint(bench->chip().reg8(DigType, 0x20)), modeCtrl);
        QCOMPARE(uint(bench->chip().reg8(DigType, 0x22)), txPwr);
    }

    // The undo is a write of the bank: the page's value follows it.
    void undoSetsThePageValue()
    {
        RegWriteHistory writes(*bank);
        QSignalSpy changed(&writes, &RegWriteHistory::changed);
        // Reading first sets the page's value to the chip's 0x10, so the undo writes 0x10 back and
        // the record follows it.
        QVERIFY(bank->readRow(2));
        QVERIFY(bank->writeValue(2, 0x33));
        QVERIFY(writes.undo());
        QCOMPARE(bank->record(2)->current, 0x10u);
        // One change signal for the write and one for the undo; the undone entry is removed.
        QCOMPARE(changed.size(), 2);
        QVERIFY(writes.entries().isEmpty());
    }

    void keepsTheLastFifty()
    {
        RegWriteHistory writes(*bank);
        QVERIFY(bank->readRow(2));
        // Sixty writes with only the last Capacity kept: the entry for write 11 comes first, and
        // its old value is write 10's value, so 10 writes were dropped and 50 kept.
        for (quint32 value = 1; value <= 60; ++value)
            QVERIFY(bank->writeValue(2, value));
        QCOMPARE(writes.entries().size(), RegWriteHistory::Capacity);
        QCOMPARE(writes.entries().first().oldValue, 10u);
        QCOMPARE(writes.entries().first().newValue, 11u);
        QCOMPARE(writes.entries().last().newValue, 60u);
        QVERIFY(writes.entries().first().time <= writes.entries().last().time);
    }
};

QTEST_GUILESS_MAIN(TestRegWriteHistory)
#include "tst_regwritehistory.moc"

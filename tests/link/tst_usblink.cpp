// SPDX-License-Identifier: Apache-2.0
// USB adapter link against the simulated adapter and chip: the bytes that
// reach the adapter and how answers are taken apart.
#include "link/QHID_USB_Class.h"
#include "sim/SimBench.h"
#include "support/TestBytes.h"

#include <QtTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {
// A 32-byte report: the given bytes, then the 0xFF fill.
QByteArray paddedReport(const QByteArray &head)
{
    // Drives QHID_USB_Class against a SimBench that plugs in a simulated USB adapter and chip. The
    // tests then check the reports the adapter received, its traffic log and the chip's registers.
    // init builds a fresh bench, adapter and open link for every test and clears the traffic, so
    // each test sees only its own reports; cleanup destroys the link before the bench. Helpers
    // turn the adapter's recorded reports back into QByteArrays and pick out its last answer.
    // Tests cover report layout, length limits, sequence numbering, register reads and writes in
    // both the fixed-pause and answer-driven modes, faults, timing, a concurrent receive loop and
    // bridge calls that send nothing.
    return head + QByteArray(32 - head.size(), char(0xFF));
}

// Selects which of the four register calls runRegOp makes, so one data-driven test covers all of
// them.
enum class RegOp { WriteReg8, ReadReg8, WriteReg32, ReadReg32 };
} // namespace

Q_DECLARE_METATYPE(RegOp)

class TestUsbLink : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimBench> bench;
    // Raw pointer returned by bench->plugUsbAdapter(). It is refreshed in init and used only while
    // bench exists.
    SimHidDevice *adapter = nullptr;
    std::unique_ptr<QHID_USB_Class> link;

    // Every report the host wrote to the adapter since the last clearTraffic, as recorded,
    // converted to QByteArrays.
    QList<QByteArray> sent() const
    {
        QList<QByteArray> list;
        for (const SimReport &report : adapter->sentReports())
            list << toBytes(report);
        return list;
    }

    // The last answer the adapter queued for the host.
    QByteArray lastAnswer() const
    {
        QByteArray answer;
        // Scans the whole log and keeps overwriting, so the latest device-to-host record wins. The
        // result is empty if the adapter sent nothing.
        for (const SimTrafficRecord &record : adapter->traffic()) {
            if (record.direction == SimTrafficRecord::DeviceToHost)
                answer = toBytes(record.bytes);
        }
        return answer;
    }

    // Any string other than noAnswer or wrongAnswer clears both faults. Fault fields not set here
    // keep their SimHidFaults defaults.
    void setFault(const QString &fault)
    {
        SimHidFaults faults;
        faults.noAnswer = fault == "noAnswer";
        faults.wrongAnswer = fault == "wrongAnswer";
        adapter->setFaults(faults);
    }

    // Funnels the 8-bit calls through the 32-bit value: writeReg8 uses its low byte, and
    // readReg8's byte is copied back into value whether or not the read succeeded. Returns the
    // call's own result.
    bool runRegOp(RegOp op, int regType, uint8_t addr, uint32_t *value)
    {
        uint8_t byte = uint8_t(*value);
        bool ok = false;
        switch (op) {
        case RegOp::WriteReg8: return link->writeReg8(regType, addr, &byte);
        case RegOp::WriteReg32: return link->writeReg32(regType, addr, value);
        case RegOp::ReadReg32: return link->readReg32(regType, addr, value);
        case RegOp::ReadReg8:
            ok = link->readReg8(regType, addr, &byte);
            *value = byte;
            return ok;
        }
        // Reached only if op holds a value outside the enum.
        return false;
    }

private slots:
    void init()
    {
        bench = std::make_unique<SimBench>();
        adapter = bench->plugUsbAdapter();
        link = std::make_unique<QHID_USB_Class>();
        QVERIFY(link->open());
        QVERIFY(link->isOpen());
        // Drops any traffic from plugging in and opening, so sent() and traffic() start empty in
        // every test.
        adapter->clearTraffic();
    }

    void cleanup()
    {
        // The link goes first because the simulated adapter it talks to lives in the bench.
        link.reset();
        bench.reset();
    }

    void openNeedsAnAdapter()
    {
        link.reset();
        // Unplugging before the new link is made leaves no adapter for open to find.
        bench->layer().unplug(adapter);
        link = std::make_unique<QHID_USB_Class>();
        QVERIFY(!link->open());
        QVERIFY(!link->isOpen());
    }

    void closeReleasesTheSlot()
    {
        link->close();
        QVERIFY(!link->isOpen());
        // After close, sendCommand must fail without writing anything to the adapter.
        QVERIFY(!link->sendCommand(0xC8, 0, nullptr, 0));
        QVERIFY(sent().isEmpty());
        QVERIFY(link->open());
        // Reopening gets adapter index 0 again, which shows that close freed it.
        QCOMPARE(link->openedAdapterIndex(), 0u);
    }

    void commandReportLayout_data()
    {
        QTest::addColumn<int>("cmd");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("expected");

        QByteArray full;
        for (int i = 0; i < 28; ++i)
            full.append(char(0xA0 + i));
        QTest::newRow("no payload") << 0xC8 << QByteArray() << paddedReport(hex("06c80000"));
        QTest::newRow("four bytes") << 0xC1 << hex("01020304") << paddedReport(hex("06c1000401020304"));
        // 28 payload bytes plus the 4 header bytes fill all 32 bytes, so no 0xFF padding is
        // expected.
        QTest::newRow("28 bytes, no fill left") << 0xFA << full << hex("06fa001c") + full;
    }

    void commandReportLayout()
    {
        QFETCH(int, cmd);
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, expected);

        // The 0x12345678 sequence argument does not appear in the expected bytes, where the third
        // byte is 00. The link numbers reports itself, starting at 0 after open.
        QVERIFY(link->sendCommand(uint8_t(cmd), 0x12345678, asBytes(payload), payload.size()));
        QCOMPARE(sent(), QList<QByteArray>{expected});
        QCOMPARE(sent().first().size(), 32);
    }

    void commandLengthLimits_data()
    {
        QTest::addColumn<bool>("withRead");
        QTest::addColumn<int>("len");
        // 29 is one over the 28-byte payload limit. -1 checks that a negative length is also
        // refused.
        QTest::newRow("command, 29 bytes") << false << 29;
        QTest::newRow("command, negative") << false << -1;
        QTest::newRow("command with answer, 29 bytes") << true << 29;
    }

    void commandLengthLimits()
    {
        QFETCH(bool, withRead);
        QFETCH(int, len);
        const QByteArray payload(32, char(0x11));
        uint8_t answer[33] = {};
        const bool ok = withRead ? link->sendCommandRead(0xF3, 0, asBytes(payload), len, answer, 32)
                                 : link->sendCommand(0xC8, 0, asBytes(payload), len);
        QVERIFY(!ok);
        // Refused lengths are caught before anything reaches the adapter, so the traffic log stays
        // empty.
        QVERIFY(adapter->traffic().empty());
    }

    void sequenceWrapsAfter255()
    {
        // 258 commands take the counter one step past a full wrap, so reports 256 and 257 carry 0
        // and 1 again.
        const int commands = 258;
        for (int i = 0; i < commands; ++i)
            QVERIFY(link->sendCommand(0xC8, 0, nullptr, 0));
        const QList<QByteArray> reports = sent();
        QCOMPARE(reports.size(), commands);
        for (int i = 0; i < commands; ++i)
            QCOMPARE(uint8_t(reports.at(i).at(2)), uint8_t(i & 0xFF));
        QCOMPARE(uint8_t(reports.at(255).at(2)), uint8_t(0xFF));
        QCOMPARE(uint8_t(reports.at(256).at(2)), uint8_t(0x00));
    }

    void writeData_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("expected");

        QByteArray full = hex("06");
        for (int i = 1; i < 32; ++i)
            full.append(char(i));
        // A full 32-byte buffer goes out unchanged and a shorter one is padded with 0xFF. 33 bytes
        // are refused and nothing is sent.
        QTest::newRow("32 bytes go out whole") << full << true << full;
        QTest::newRow("short report is filled") << hex("06c1000155") << true << paddedReport(hex("06c1000155"));
        QTest::newRow("33 bytes refused") << full + hex("21") << false << QByteArray();
    }

    void writeData()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, ok);
        QFETCH(QByteArray, expected);

        QCOMPARE(link->writeData(asBytes(data), data.size()), ok);
        if (ok)
            QCOMPARE(sent(), QList<QByteArray>{expected});
        else
            QVERIFY(adapter->traffic().empty());
    }

    void registerWrites_data()
    {
        QTest::addColumn<bool>("fixedPauses");
        QTest::addColumn<int>("regType");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<uint>("addr");
        QTest::addColumn<uint>("value");
        QTest::addColumn<QByteArray>("expected");

        // Every row is added once per pause mode, so both modes must send identical bytes.
        for (bool fixed : {true, false}) {
            const char *mode = fixed ? "fixed pauses" : "answer-driven";
            QTest::addRow("sfr byte, %s", mode) << fixed << 1 << false << 0x20u << 0xA5u
                                                << paddedReport(hex("06f200048001"
                                                                    "20a5"));
            QTest::addRow("dig byte, %s", mode) << fixed << 2 << false << 0x81u << 0x3Cu
                                                << paddedReport(hex("06f200048201"
                                                                    "813c"));
            // Address 0x1A5 goes out as a5, because only the low byte of the address reaches the
            // report.
            QTest::addRow("dig byte, address keeps its low byte, %s", mode) << fixed << 2 << false << 0x1A5u << 0x07u
                                                                            << paddedReport(hex("06f200048201"
                                                                                                "a507"));
            // Length 07 counts the seven data bytes. The value 0x12345678 follows the address as
            // 12 34 56 78.
            QTest::addRow("ana word, most significant byte first, %s", mode)
                << fixed << 3 << true << 0x40u << 0x12345678u
                << paddedReport(hex("06f200078404"
                                    "4012345678"));
        }
    }

    void registerWrites()
    {
        QFETCH(bool, fixedPauses);
        QFETCH(int, regType);
        QFETCH(bool, wide);
        QFETCH(uint, addr);
        QFETCH(uint, value);
        QFETCH(QByteArray, expected);

        const uint8_t byte = uint8_t(value);
        const uint32_t word = value;
        link->setFixedPauses(fixedPauses);
        QElapsedTimer timer;
        timer.start();
        // After the call the simulated chip must hold the value. A 32-bit write is checked through
        // reg32, and a byte write through reg8 with its register type.
        const bool ok = wide ? link->writeReg32(regType, uint8_t(addr), &word) : link->writeReg8(regType, addr, &byte);
        QVERIFY(ok);
        if (fixedPauses)
            QVERIFY(timer.elapsed() >= 10); // the adapter gets time to apply the write
        QCOMPARE(sent(), QList<QByteArray>{expected});
        if (wide)
            QCOMPARE(bench->chip().reg32(uint8_t(addr)), word);
        else
            QCOMPARE(bench->chip().reg8(regType, uint8_t(addr)), byte);
    }

    void registerTypeErrorsSendNothing_data()
    {
        QTest::addColumn<RegOp>("op");
        QTest::addColumn<int>("regType");
        QTest::newRow("writeReg8, type 0") << RegOp::WriteReg8 << 0;
        QTest::newRow("readReg8, type 4") << RegOp::ReadReg8 << 4;
        QTest::newRow("writeReg32, type 4") << RegOp::WriteReg32 << 4;
        QTest::newRow("readReg32, type -1") << RegOp::ReadReg32 << -1;
    }

    void registerTypeErrorsSendNothing()
    {
        QFETCH(RegOp, op);
        QFETCH(int, regType);

        uint32_t value = 0xCAFEBABE;
        // Each refusal logs "reg type error". ignoreMessage silences that message and also fails
        // the test if it never appears.
        QTest::ignoreMessage(QtDebugMsg, "reg type error");
        // Types 0, 4 and -1 are refused before anything is sent.
        QVERIFY(!runRegOp(op, regType, 0x10, &value));
        QVERIFY(adapter->traffic().empty());
        // Only readReg32 writes value directly. For readReg8, runRegOp copies its byte back, so
        // value is not checked there.
        if (op == RegOp::ReadReg32)
            QCOMPARE(value, 0xCAFEBABEu);
        // The refused call did not use up a sequence number.
        QVERIFY(link->sendCommand(0xC8, 0, nullptr, 0));
        QCOMPARE(uint8_t(sent().first().at(2)), uint8_t(0));
    }

    void registerReads_data()
    {
        QTest::addColumn<bool>("fixedPauses");
        QTest::addColumn<int>("regType");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<uint>("addr");
        QTest::addColumn<uint>("stored");
        QTest::addColumn<QByteArray>("expected");

        for (bool fixed : {true, false}) {
            const char *mode = fixed ? "fixed pauses" : "answer-driven";
            QTest::addRow("sfr byte, %s", mode) << fixed << 1 << false << 0x10u << 0x5Au
                                                << paddedReport(hex("06f30003"
                                                                    "810110"));
            QTest::addRow("dig byte, %s", mode) << fixed << 2 << false << 0x81u << 0xC3u
                                                << paddedReport(hex("06f30003"
                                                                    "830181"));
            QTest::addRow("ana word, %s", mode) << fixed << 3 << true << 0x40u << 0x11223344u
                                                << paddedReport(hex("06f30003"
                                                                    "850440"));
            // 0xF00000A5 has distinct low and high bytes, so the byte-order checks below see both
            // ends of the word.
            QTest::addRow("ana word, top byte set, %s", mode) << fixed << 3 << true << 0x07u << 0xF00000A5u
                                                              << paddedReport(hex("06f30003"
                                                                                  "850407"));
        }
    }

    void registerReads()
    {
        QFETCH(bool, fixedPauses);
        QFETCH(int, regType);
        QFETCH(bool, wide);
        QFETCH(uint, addr);
        QFETCH(uint, stored);
        QFETCH(QByteArray, expected);

        // The value is planted in the chip first, so the read can only succeed by fetching it
        // through the adapter.
        SimChip &chip = bench->chip();
        if (wide)
            chip.setReg32(uint8_t(addr), stored);
        else
            chip.setReg8(regType, uint8_t(addr), uint8_t(stored));

        uint32_t value = 0;
        uint8_t byte = 0;
        link->setFixedPauses(fixedPauses);
        QElapsedTimer timer;
        timer.start();
        const bool ok = wide ? link->readReg32(regType, uint8_t(addr), &value) : link->readReg8(regType, addr, &byte);
        QVERIFY(ok);
        if (fixedPauses)
            QVERIFY(timer.elapsed() >= 100); // the answer is only read after the pause
        QCOMPARE(sent(), QList<QByteArray>{expected});
        if (!wide) {
            QCOMPARE(byte, uint8_t(stored));
            return;
        }
        QCOMPARE(value, uint32_t(stored));
        // The adapter sends the word least significant byte first from byte 5.
        const QByteArray answer = lastAnswer();
        QCOMPARE(uint8_t(answer.at(5)), uint8_t(stored));
        QCOMPARE(uint8_t(answer.at(8)), uint8_t(stored >> 24));
    }

    void failedReadsLeaveTheValue_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("wide");
        QTest::newRow("wrong answer, byte") << "wrongAnswer" << false;
        QTest::newRow("wrong answer, word") << "wrongAnswer" << true;
        QTest::newRow("no answer, byte") << "noAnswer" << false;
        QTest::newRow("no answer, word") << "noAnswer" << true;
    }

    void failedReadsLeaveTheValue()
    {
        QFETCH(QString, fault);
        QFETCH(bool, wide);

        // Both the byte and the word register hold known values, so a read that wrongly succeeded
        // would change byte or word.
        bench->chip().setReg8(1, 0x30, 0x11);
        bench->chip().setReg32(0x30, 0x11111111);
        setFault(fault);
        uint8_t byte = 0x5A;
        uint32_t word = 0xDEADBEEF;
        QTest::ignoreMessage(QtDebugMsg, "receive data fail");
        const bool ok = wide ? link->readReg32(3, 0x30, &word) : link->readReg8(1, 0x30, &byte);
        QVERIFY(!ok);
        // Both outputs are checked on every row, so the output that was not used is also shown
        // untouched.
        QCOMPARE(byte, uint8_t(0x5A));
        QCOMPARE(word, 0xDEADBEEFu);
        // Only the one command report goes out, so a failed read is not retried.
        QCOMPARE(sent().size(), 1);
    }

    void staleAnswerIsDropped_data()
    {
        QTest::addColumn<bool>("raw");
        QTest::newRow("readReg8") << false;
        QTest::newRow("transferData") << true;
    }

    // A report that arrived before the command must not be taken for its answer.
    void staleAnswerIsDropped()
    {
        QFETCH(bool, raw);
        bench->chip().setReg8(2, 0x10, 0x42);
        // This report sits in the adapter's queue before the command is sent, with 0x99 at byte 5.
        // The link must discard it and return 0x42 from the real answer.
        adapter->injectInputReport(toReport(paddedReport(hex("06f3000001"
                                                             "99"))));

        uint8_t byte = 0;
        QByteArray buf = hex("06f3000383"
                             "0110");
        const bool ok = raw ? link->transferData(reinterpret_cast<uint8_t *>(buf.data()), buf.size())
                            : link->readReg8(2, 0x10, &byte);
        QVERIFY(ok);
        QCOMPARE(raw ? uint8_t(buf.at(5)) : byte, uint8_t(0x42));
        // Nothing is left queued, so the stale report was consumed rather than left behind.
        QCOMPARE(adapter->queuedInputReports(), size_t(0));
    }

    // Adapters of different speed in both modes. `reads` reads in a row of
    // register 2/0x20; the time they take is compared with the fixed pause
    // and the adapter's own delay, never with a bare figure.
    void answerDelays_data()
    {
        QTest::addColumn<bool>("fixedPauses");
        QTest::addColumn<int>("delayUs");
        QTest::addColumn<int>("reads");
        QTest::addColumn<bool>("ok");

        for (bool fixed : {true, false}) {
            const char *mode = fixed ? "fixed pauses" : "answer-driven";
            QTest::addRow("0.5 ms, %s", mode) << fixed << 500 << 10 << true;
            QTest::addRow("40 ms, %s", mode) << fixed << 40000 << 5 << true;
            // Inside the old window: the pause plus the 30 ms report wait.
            QTest::addRow("120 ms, %s", mode) << fixed << 120000 << 2 << true;
            // 250 ms is past the 130 ms limit used below, so the read fails in both modes.
            QTest::addRow("250 ms, too late, %s", mode) << fixed << 250000 << 1 << false;
        }
    }

    void answerDelays()
    {
        QFETCH(bool, fixedPauses);
        QFETCH(int, delayUs);
        QFETCH(int, reads);
        QFETCH(bool, ok);

        bench->chip().setReg8(2, 0x20, 0x6B);
        bench->usbAdapterModel().setAnswerDelay(std::chrono::microseconds(delayUs));
        link->setFixedPauses(fixedPauses);
        if (!ok)
            QTest::ignoreMessage(QtDebugMsg, "receive data fail");

        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < reads; ++i) {
            uint8_t byte = 0x5A;
            QCOMPARE(link->readReg8(2, 0x20, &byte), ok);
            QCOMPARE(byte, ok ? uint8_t(0x6B) : uint8_t(0x5A));
        }
        // Integer division gives the average per read in whole milliseconds.
        const qint64 perRead = timer.elapsed() / reads;

        // The 100 ms fixed pause plus up to 30 ms of report wait gives the 130 ms limit. A failing
        // read must have waited at least 125 ms of that.
        const qint64 fixedPause = 100;
        const qint64 answerLimit = fixedPause + 30;
        const qint64 delayMs = delayUs / 1000;
        // Fixed-pause reads take at least the pause, and answer-driven reads at least the
        // adapter's delay. For example, a 40 ms adapter in answer-driven mode must take at least
        // 40 ms per read but less than (40 + 100) / 2 = 70 ms.
        if (!ok)
            QVERIFY2(perRead >= answerLimit - 5, qPrintable(QString("gave up after %1 ms").arg(perRead)));
        else if (fixedPauses)
            QVERIFY(perRead >= fixedPause);
        else
            QVERIFY(perRead >= delayMs);
        // Served as soon as the adapter answers: well inside the fixed pause
        // unless the adapter itself is that slow.
        if (ok && !fixedPauses && delayMs < fixedPause)
            QVERIFY2(perRead < (delayMs + fixedPause) / 2,
                     qPrintable(QString("%1 ms per read for a %2 ms adapter").arg(perRead).arg(delayMs)));
        // One report goes out per read, so a slow answer is never met by sending the command
        // again.
        QCOMPARE(adapter->sentReports().size(), size_t(reads));
    }

    void lateAnswerReachesTheNextRead_data()
    {
        QTest::addColumn<bool>("fixedPauses");
        QTest::newRow("fixed pauses") << true;
        QTest::newRow("answer-driven") << false;
    }

    // The answer to command k comes after command k+1 was flushed. Nothing
    // in an answer says which command it belongs to (bytes 2 to 4 are the
    // adapter's own), so read k+1 takes it, in both modes as before; the
    // answer left over then is flushed and read k+2 is right again.
    void lateAnswerReachesTheNextRead()
    {
        QFETCH(bool, fixedPauses);
        link->setFixedPauses(fixedPauses);
        SimChip &chip = bench->chip();
        chip.setReg8(2, 0x21, 0x11);
        chip.setReg8(2, 0x22, 0x22);
        chip.setReg8(2, 0x23, 0x33);

        bench->usbAdapterModel().setAnswerDelay(std::chrono::milliseconds(200));
        uint8_t first = 0;
        QTest::ignoreMessage(QtDebugMsg, "receive data fail");
        // 200 ms is past the 130 ms limit, so the first read fails and its answer arrives later.
        QVERIFY(!link->readReg8(2, 0x21, &first));

        bench->usbAdapterModel().setAnswerDelay(std::chrono::microseconds(500));
        uint8_t second = 0;
        QVERIFY(link->readReg8(2, 0x22, &second));
        // The second read gets 0x11, the late answer for register 0x21, not its own 0x22.
        QCOMPARE(second, uint8_t(0x11));

        uint8_t third = 0;
        QVERIFY(link->readReg8(2, 0x23, &third));
        // 0x33 rather than 0x22 shows that the leftover answer was flushed before the third
        // command.
        QCOMPARE(third, uint8_t(0x33));
        QCOMPARE(adapter->queuedInputReports(), size_t(0));
    }

    void modeCanChangeBetweenCommands()
    {
        // Answer-driven mode is the default after open.
        QVERIFY(!link->fixedPauses());
        link->setFixedPauses(true);
        QVERIFY(link->fixedPauses());
        uint8_t byte = 0;
        QVERIFY(link->readReg8(1, 0xFE, &byte));
        // No register is set in this test, so 0x24 and 0x80 are what the simulated chip holds at
        // 0xFE and 0xFF.
        QCOMPARE(byte, uint8_t(0x24));
        link->setFixedPauses(false);
        QVERIFY(link->readReg8(1, 0xFF, &byte));
        QCOMPARE(byte, uint8_t(0x80));
    }

    // The RF receive loop polls readData in its own thread while the GUI
    // thread sends commands; commands sent back to back must still let the
    // loop take its turns, so the package reports are read during the burst
    // and not only after it.
    void receiveLoopKeepsItsTurnDuringCommandBursts()
    {
        SimHidFaults faults;
        faults.latencyMs = 1; // each report takes a millisecond on the bus
        adapter->setFaults(faults);
        std::atomic<bool> stop{false};
        std::atomic<int> packages{0};
        // Polls readData until stop is set. It counts reports that start 06 60, the report id and
        // the package report code.
        std::thread receiveLoop([&] {
            while (!stop) {
                uint8_t buf[32] = {};
                link->readData(buf, sizeof buf);
                if (buf[0] == 0x06 && buf[1] == 0x60)
                    ++packages;
            }
        });

        const int packagesSent = 20;
        for (int i = 0; i < packagesSent; ++i)
            adapter->injectInputReport(toReport(paddedReport(hex("0660"))), std::chrono::milliseconds(5 * i));
        const uint8_t value = 0x42;
        int writes = 0;
        // Writes go on until the loop has seen every package or 2000 writes are done.
        for (; writes < 2000 && packages < packagesSent; ++writes)
            QVERIFY(link->writeReg8(2, 0x30, &value));
        // The count is taken before stop, so packages read after the burst do not count.
        const int seenDuringBurst = packages;
        stop = true;
        receiveLoop.join();
        QCOMPARE(seenDuringBurst, packagesSent);
        // Stopping under 2000 writes shows the packages were read while commands were still being
        // sent.
        QVERIFY2(writes < 2000, qPrintable(QString("%1 writes").arg(writes)));
    }

    void writeFailsWhenTheAdapterIsGone()
    {
        // The link stays open, but the adapter is unplugged under it.
        bench->layer().unplug(adapter);
        const uint8_t byte = 1;
        QTest::ignoreMessage(QtDebugMsg, "send data fail");
        // The write fails with "send data fail", and nothing reaches the traffic log.
        QVERIFY(!link->writeReg8(1, 0x10, &byte));
        QVERIFY(adapter->traffic().empty());
    }

    void transferDataReturnsTheAnswer()
    {
        QByteArray buf = hex("06f3000381"
                             "01fe");
        // transferData sends the buffer padded to 32 bytes and writes the answer back into the
        // same buffer, which keeps its 7-byte size.
        QVERIFY(link->transferData(reinterpret_cast<uint8_t *>(buf.data()), buf.size()));
        QCOMPARE(sent(), QList<QByteArray>{paddedReport(hex("06f3000381"
                                                            "01fe"))});
        QCOMPARE(buf.size(), 7);
        QCOMPARE(uint8_t(buf.at(0)), uint8_t(6));
        QCOMPARE(uint8_t(buf.at(1)), uint8_t(0xF3));
        // The query is the same register read as readReg8(1, 0xFE), so byte 5 holds that
        // register's 0x24.
        QCOMPARE(uint8_t(buf.at(5)), uint8_t(0x24));

        QByteArray tooLong(33, char(6));
        // A 33-byte buffer is refused without sending anything, so the report count stays at 1.
        QVERIFY(!link->transferData(reinterpret_cast<uint8_t *>(tooLong.data()), tooLong.size()));
        QCOMPARE(sent().size(), 1);
    }

    void readDataCopiesAtMostOneReport()
    {
        const QByteArray query = hex("8101ff");
        QVERIFY(link->sendCommand(0xF3, 0, asBytes(query), query.size()));
        QByteArray buf(40, char(0xCC));
        // One report is copied into the buffer; bytes from index 33 on stay 0xCC, although 40
        // bytes were offered.
        QVERIFY(link->readData(reinterpret_cast<uint8_t *>(buf.data()), buf.size()));
        QCOMPARE(uint8_t(buf.at(0)), uint8_t(6));
        QCOMPARE(uint8_t(buf.at(5)), uint8_t(0x80));
        QCOMPARE(buf.mid(33), QByteArray(7, char(0xCC)));

        // Nothing waiting: the report wait times out.
        QVERIFY(!link->readData(reinterpret_cast<uint8_t *>(buf.data()), 32));
    }

    void checkChipId_data()
    {
        QTest::addColumn<int>("chipId");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("0x2480") << 0x2480 << true;
        QTest::newRow("0x2481") << 0x2481 << false;
        QTest::newRow("0x8024") << 0x8024 << false;
    }

    void checkChipId()
    {
        QFETCH(int, chipId);
        QFETCH(bool, accepted);
        bench->chip().setChipId(uint16_t(chipId));
        // Accepted or not, two reads go out, for 0xFE and then 0xFF, with sequences 0 and 1.
        QCOMPARE(link->checkChipId(), accepted);
        QCOMPARE(sent(), (QList<QByteArray>{paddedReport(hex("06f30003"
                                                             "8101fe")),
                                            paddedReport(hex("06f30103"
                                                             "8101ff"))}));
    }

    void checkChipIdFailsWithoutAnswer()
    {
        setFault("noAnswer");
        QTest::ignoreMessage(QtDebugMsg, "receive data fail");
        QVERIFY(!link->checkChipId());
        // With no answer to the first read, the second read is never sent.
        QCOMPARE(sent().size(), 1);
    }

    // Each bridge, page and block call reports success without changing its buffers or sending
    // anything to the adapter.
    void bridgeOperationsDoNothing()
    {
        uint8_t byte = 0x5A;
        uint8_t data[4] = {1, 2, 3, 4};
        QVERIFY(link->writeBridgeReg(1, &byte));
        QVERIFY(link->readBridgeReg(1, &byte));
        QVERIFY(link->writePageData(1, 2, data, 4));
        QVERIFY(link->readPageData(1, 2, data, 4));
        QVERIFY(link->writeBlock(0x100, data, 4));
        QVERIFY(link->readBlock(0x100, data, 4));
        QVERIFY(link->setWorkMode(1));
        QCOMPARE(byte, uint8_t(0x5A));
        QCOMPARE(data[3], uint8_t(4));
        QVERIFY(adapter->traffic().empty());
    }
};

QTEST_GUILESS_MAIN(TestUsbLink)
#include "tst_usblink.moc"

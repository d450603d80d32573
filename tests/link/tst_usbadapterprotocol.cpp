// SPDX-License-Identifier: Apache-2.0
// The USB adapter's wire format as the program builds it, checked against
// the bytes written out by hand (not against the simulated adapter, which
// keeps a copy of its own).
#include "link/UsbAdapterProtocol.h"
#include "support/TestBytes.h"

#include <QtTest>

using namespace UsbAdapterProtocol;

namespace {
// A 32-byte report: the given bytes, then the 0xFF fill.
QByteArray report(const char *headHex)
{
    // Checks the UsbAdapterProtocol helpers byte for byte against hand-written hex. commandReport
    // lays out a report as the report id, the command byte, the low byte of the sequence, the data
    // length and then the data. rfCommandBlock copies raw bytes to the front of a block. Both pad
    // with 0xFF up to ReportSize. Each data row pairs a built report with its expected bytes, and
    // the matching test slot only compares the two. The report frame constants, command codes and
    // answer offsets are pinned to fixed numbers, so any change to them shows here.
    const QByteArray head = hex(headHex);
    // The fill runs up to ReportSize. For example, the 4-byte head 06c30200 gets 28 bytes of 0xFF.
    return head + QByteArray(ReportSize - head.size(), char(0xFF));
}

QByteArray commandOf(uint8_t cmd, uint32_t sequence, const QByteArray &data)
{
    // data.size() is passed as the length, which lands in the fourth report byte (04 for four data
    // bytes, 07 for seven).
    return toBytes(commandReport(cmd, sequence, asBytes(data), data.size()));
}
} // namespace

class TestUsbAdapterProtocol : public QObject
{
    Q_OBJECT

private slots:
    void reportFrame()
    {
        QCOMPARE(ReportId, uint8_t(6));
        QCOMPARE(ReportSize, 32);
        // 28 is ReportSize minus the four header bytes: id, command, sequence and length.
        QCOMPARE(MaxCommandPayload, 28);
        QCOMPARE(RfCommandBlockSize, 32);
    }

    void commandReports_data()
    {
        QTest::addColumn<QByteArray>("built");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("write sfr 0x10, 8 bits")
            << commandOf(CmdWriteRegister, 0, hex("800110ab")) << report("06f20004800110ab");
        QTest::newRow("write ana 0x02, 32 bits, high byte first")
            << commandOf(CmdWriteRegister, 7, hex("84040212345678")) << report("06f2070784040212345678");
        QTest::newRow("read dig 0x05") << commandOf(CmdReadRegister, 0x41, hex("830105")) << report("06f34103830105");
        // Sequence 0x1FF is written as ff, because only its low byte goes into the third report
        // byte.
        QTest::newRow("sequence keeps its low byte")
            << commandOf(CmdReadRegister, 0x1FF, hex("810104")) << report("06f3ff03810104");
        QTest::newRow("no data") << commandOf(CmdStop, 2, QByteArray()) << report("06c30200");
        // The length byte 1c is 28. With the 4 header bytes the report is exactly 32 bytes and has
        // no 0xFF fill, so the expected value is built without report().
        QTest::newRow("28 data bytes fill the report")
            << commandOf(CmdBitField, 1, QByteArray(28, char(0x5A))) << hex("06fa011c") + QByteArray(28, char(0x5A));
    }

    void commandReports()
    {
        QFETCH(QByteArray, built);
        QFETCH(QByteArray, expected);
        QCOMPARE(built, expected);
    }

    void rfCommands_data()
    {
        QTest::addColumn<int>("cmd");
        QTest::addColumn<int>("expected");
        QTest::newRow("write chip") << int(CmdWriteRegister) << 0xF2;
        QTest::newRow("read register") << int(CmdReadRegister) << 0xF3;
        QTest::newRow("bit field") << int(CmdBitField) << 0xFA;
        QTest::newRow("data rate") << int(CmdDataRate) << 0xC8;
        QTest::newRow("start send") << int(CmdStartSend) << 0xC1;
        QTest::newRow("start receive") << int(CmdStartReceive) << 0xC2;
        QTest::newRow("stop") << int(CmdStop) << 0xC3;
        QTest::newRow("package report") << int(PackageReport) << 0x60;
    }

    void rfCommands()
    {
        QFETCH(int, cmd);
        QFETCH(int, expected);
        QCOMPARE(cmd, expected);
    }

    // The RF commands send only the bytes in front; the rest of the block
    // stays 0xFF.
    void rfCommandBlocks_data()
    {
        QTest::addColumn<QByteArray>("built");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("channel 100") << toBytes(rfCommandBlock({0x25, 0x01, 100})) << report("250164");
        QTest::newRow("bit field") << toBytes(rfCommandBlock({0xFF, 0xFF, 0x06, 0x02, 0x01, 0x04}))
                                   << report("ffff06020104");
        // An empty block comes out as 32 bytes of 0xFF.
        QTest::newRow("empty") << toBytes(rfCommandBlock({})) << report("");
        const QByteArray start = hex("f1ffa00514050a");
        QTest::newRow("from a byte array")
            << toBytes(rfCommandBlock(asBytes(start), start.size())) << report("f1ffa00514050a");
        const QByteArray tooLong(40, char(0x11));
        // A 40-byte input is cut to the 32-byte block size, so nothing of the fill remains.
        QTest::newRow("longer than a block")
            << toBytes(rfCommandBlock(asBytes(tooLong), tooLong.size())) << QByteArray(32, char(0x11));
    }

    void rfCommandBlocks()
    {
        QFETCH(QByteArray, built);
        QFETCH(QByteArray, expected);
        QCOMPARE(built, expected);
    }

    void answerLayout()
    {
        QCOMPARE(AnswerValueOffset, 5);
        QCOMPARE(PackageNumberOffset, 10);
        QCOMPARE(UnusedByte, uint8_t(0xFF));
    }
};

QTEST_GUILESS_MAIN(TestUsbAdapterProtocol)
#include "tst_usbadapterprotocol.moc"

// SPDX-License-Identifier: Apache-2.0
// The serial target's frames as the program builds them, checked against the
// bytes written out by hand (not against the simulated target, which keeps a
// copy of its own).
#include "link/UartFrameProtocol.h"
#include "support/TestBytes.h"

#include <QtTest>

using namespace UartFrameProtocol;

class TestUartFrameProtocol : public QObject
{
    Q_OBJECT

private slots:
    void frames_data()
    {
        QTest::addColumn<bool>("command");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("address");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("expected");
        // The command frame is the start byte, the code, the address's low byte and the data,
        // padded with zeros to eight bytes: 55 80 10 ab 00 00 00 00.
        QTest::newRow("write sfr 8 bits") << true << 0x80 << 0x10 << hex("ab") << hex("558010ab00000000");
        QTest::newRow("write dig 32 bits") << true << 0x82 << 0x21 << hex("78563412") << hex("5582217856341200");
        // Code 0x84 puts a width byte 04 between the code and the address, so the data starts one
        // byte later than in the 0x80 row.
        QTest::newRow("write ana 8 bits, width byte") << true << 0x84 << 0x10 << hex("ab") << hex("55840410ab000000");
        QTest::newRow("write ana 32 bits fills the frame")
            << true << 0x84 << 0x02 << hex("78563412") << hex("5584040278563412");
        // Only the low byte goes out: 0x1FE is sent as fe.
        QTest::newRow("write, address keeps its low byte")
            << true << 0x80 << 0x1FE << hex("01") << hex("5580fe0100000000");
        QTest::newRow("read sfr, five zero bytes")
            << false << 0x81 << 0xFE << hex("0000000000") << hex("5581fe0000000000");
        QTest::newRow("read ana, no data") << false << 0x85 << 0x03 << QByteArray() << hex("5585030000000000");
        // A plain frame with code 0x84 gets no width byte; 01 follows the address directly.
        QTest::newRow("read frame with the wide code stays plain")
            << false << 0x84 << 0x10 << hex("01") << hex("5584100100000000");
        // With the width byte, four data bytes fit, so 01..04 are sent and 05 is dropped.
        QTest::newRow("write data beyond the room left out")
            << true << 0x84 << 0x10 << hex("0102030405") << hex("5584041001020304");
    }

    void frames()
    {
        QFETCH(bool, command);
        QFETCH(int, code);
        QFETCH(int, address);
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, expected);
        // The command column picks the builder; both take the same code, address and data.
        const Frame frame = command ? commandFrame(uint8_t(code), uint32_t(address), asBytes(data), data.size())
                                    : plainFrame(uint8_t(code), uint32_t(address), asBytes(data), data.size());
        QCOMPARE(toBytes(frame), expected);
    }

    void dataRoom()
    {
        QCOMPARE(FrameSize, 8);
        QCOMPARE(FrameStart, uint8_t(0x55));
        // Eight bytes less the start byte, code and address leave five; code 0x84 loses one more
        // to its width byte, giving four.
        QCOMPARE(maxCommandData(0x80), 5);
        QCOMPARE(maxCommandData(0x82), 5);
        QCOMPARE(maxCommandData(0x84), 4);
        QCOMPARE(maxCommandData(0x85), 5);
    }
};

QTEST_GUILESS_MAIN(TestUartFrameProtocol)
#include "tst_uartframeprotocol.moc"

// SPDX-License-Identifier: Apache-2.0
// The SPI bridge's wire format as the program builds it, checked against the
// bytes written out by hand (not against the simulated bridge, which keeps a
// copy of its own).
#include "link/SpiBridgeProtocol.h"
#include "support/TestBytes.h"

#include <QtTest>

using namespace SpiBridgeProtocol;

namespace {
// A 64-byte packet: the given bytes, then zeros.
QByteArray packet(const char *headHex)
{
    // The padding is `PacketSize` minus the head's length, so each expected packet has the full 64
    // bytes.
    const QByteArray head = hex(headHex);
    return head + QByteArray(PacketSize - head.size(), '\0');
}

// A write packet of one payload byte to a bridge register.
QByteArray bridgeWrite(uint8_t reg, uint8_t value)
{
    // A single payload byte is placed at `CommandPayloadOffset`. The register goes where command
    // packets carry their address.
    Packet p = commandPacket(WritePacket, BridgeWriteOp, reg, 1);
    p[CommandPayloadOffset] = value;
    return toBytes(p);
}
} // namespace

class TestSpiBridgeProtocol : public QObject
{
    Q_OBJECT

private slots:
    void packetFrame()
    {
        QCOMPARE(ReportId, uint8_t(0));
        QCOMPARE(PacketSize, 64);
        // These sizes and the firmware text are fixed values the link and the expected packets
        // below rely on.
        QCOMPARE(MaxCommandPayload, 55);
        QCOMPARE(AnswerDataSize, 32);
        QCOMPARE(QByteArray(FirmwareVersion), QByteArray("V2.5.8"));
    }

    void builtPackets_data()
    {
        QTest::addColumn<QByteArray>("built");
        QTest::addColumn<QByteArray>("expected");
        // Command packets, as the rows show: packet type, operation, the address in three bytes
        // lowest first, a byte that is 02 in every row, then the payload length.
        QTest::newRow("sfr write 0x1F") << toBytes(commandPacket(WritePacket, SfrWriteOp, 0x1F, 1))
                                        << packet("08311f00000201");
        QTest::newRow("sfr read 0xFE") << toBytes(commandPacket(ReadPacket, SfrReadOp, 0xFE, 1))
                                       << packet("0732fe00000201");
        QTest::newRow("dig read 0x81 in its window")
            << toBytes(commandPacket(ReadPacket, DigAnaReadOp, DigAnaWindow + (0x81 - DigAnaFirstAddress), 1))
            << packet("07220108000201");
        QTest::newRow("dig write op") << toBytes(commandPacket(WritePacket, DigAnaWriteOp, 0, 0))
                                      << packet("08210000000200");
        QTest::newRow("unknown type op") << toBytes(commandPacket(ReadPacket, UnknownTypeOp, 0x10, 1))
                                         << packet("07001000000201");
        QTest::newRow("bridge read 12") << toBytes(commandPacket(ReadPacket, BridgeReadOp, AllValueReg, 1))
                                        << packet("07420c00000201");
        QTest::newRow("memory write, 24-bit address, 55 bytes")
            << toBytes(commandPacket(WritePacket, MemoryWriteOp, 0x123456, 55)) << packet("08015634120237");
        QTest::newRow("memory read") << toBytes(commandPacket(ReadPacket, MemoryReadOp, 0x01FF, 1))
                                     << packet("0702ff01000201");
        QTest::newRow("erase flash") << toBytes(commandPacket(WritePacket, EraseFlashOp, 0, 0))
                                     << packet("08040000000200");
        QTest::newRow("address above 24 bits dropped")
            << toBytes(commandPacket(ReadPacket, MemoryReadOp, 0xAB123456, 1)) << packet("07025634120201");

        // The second byte separates a state packet (00) from a result that is ok (01) or failed
        // (02). The last two bytes are the low bytes of the second code, then the first: 0x1234
        // and 0x0105 give 05 34.
        QTest::newRow("power state idle, standard codes")
            << toBytes(powerStatePacket(PowerStateIdle, StandardPowerCodeA, StandardPowerCodeB))
            << packet("030003000c");
        QTest::newRow("power state program, low code bytes")
            << toBytes(powerStatePacket(PowerStateProgram, 0x1234, 0x0105)) << packet("0300020534");
        QTest::newRow("power result ok") << toBytes(powerResultPacket(true, StandardPowerCodeA, StandardPowerCodeB))
                                         << packet("030102000c");
        QTest::newRow("power result failed") << toBytes(powerResultPacket(false, 7, 9)) << packet("0302020907");
        // The version query is the single byte 01 followed by zeros.
        QTest::newRow("version query") << toBytes(versionQueryPacket()) << packet("01");

        // Download start reports are not padded to 64 bytes. The image size goes in four bytes
        // lowest first (45 23 01 00), 512 as 00 02, and 0x0102 as 01 02.
        QTest::newRow("download start") << toBytes(downloadStartReport(0x00012345, 512, 0x0102))
                                        << hex("0c452301000200"
                                               "0102");
        QTest::newRow("download start, 32 KiB image") << toBytes(downloadStartReport(32768, 512, 0))
                                                      << hex("0c008000000200"
                                                             "0000");

        // Bridge-register writes use the bridge write operation with the register in the address
        // bytes and the value as payload. Work mode and status share their values (02, 04, 01) but
        // go to different registers.
        QTest::newRow("select download mode") << bridgeWrite(WorkModeReg, DownloadModeValue)
                                              << packet("08410100000201"
                                                        "02");
        QTest::newRow("select MBIST mode") << bridgeWrite(WorkModeReg, MbistModeValue)
                                           << packet("08410100000201"
                                                     "04");
        QTest::newRow("OTP key 1") << bridgeWrite(OtpKeyReg1, OtpKey1)
                                   << packet("08410200000201"
                                             "a5");
        QTest::newRow("OTP key 2") << bridgeWrite(OtpKeyReg2, OtpKey2)
                                   << packet("08410300000201"
                                             "c3");
        QTest::newRow("CRC request") << bridgeWrite(StatusReg, CrcRequest)
                                     << packet("08410000000201"
                                               "02");
        QTest::newRow("MBIST request") << bridgeWrite(StatusReg, MbistRequest)
                                       << packet("08410000000201"
                                                 "01");
    }

    void builtPackets()
    {
        QFETCH(QByteArray, built);
        QFETCH(QByteArray, expected);
        QCOMPARE(built, expected);
    }

    void downloadReports()
    {
        // Report IDs for the data and finish stages of a download.
        QCOMPARE(DownloadDataReport, uint8_t(0x0B));
        QCOMPARE(DownloadFinishReport, uint8_t(0x09));
        // A data report fills a packet: its ID and 63 image bytes.
        QCOMPARE(1 + DownloadDataPerReport, PacketSize);
        // The byte the bridge answers when a control packet is accepted.
        QCOMPARE(ControlAnswerOk, uint8_t(0xEE));
    }

    void workModeValues_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("value");
        // Only modes 0 and 1 have their own values. Any other mode, negative ones included, maps
        // to 0x00.
        QTest::newRow("register access") << 0 << 0x04;
        QTest::newRow("download") << 1 << 0x02;
        QTest::newRow("other") << 2 << 0x00;
        QTest::newRow("negative") << -1 << 0x00;
    }

    void workModeValues()
    {
        QFETCH(int, mode);
        QFETCH(int, value);
        QCOMPARE(int(workModeValue(mode)), value);
    }

    void statusBits_data()
    {
        QTest::addColumn<int>("bit");
        QTest::addColumn<int>("expected");
        // Each status and all-value mask is checked as a plain number. CRC done and "all 0x00"
        // both have the value 0x04.
        QTest::newRow("CRC done") << int(CrcDoneBit) << 0x04;
        QTest::newRow("CRC pass") << int(CrcPassBit) << 0x08;
        QTest::newRow("MBIST fail") << int(MbistFailBit) << 0x20;
        QTest::newRow("MBIST pass") << int(MbistPassBit) << 0x40;
        QTest::newRow("MBIST done") << int(MbistDoneBit) << 0x80;
        QTest::newRow("all 0xAA") << int(AllValueAABit) << 0x01;
        QTest::newRow("all 0x55") << int(AllValue55Bit) << 0x02;
        QTest::newRow("all 0x00") << int(AllValue00Bit) << 0x04;
        QTest::newRow("all 0xFF") << int(AllValueFFBit) << 0x08;
        QTest::newRow("all-value mask") << int(AllValueMask) << 0x0F;
    }

    void statusBits()
    {
        QFETCH(int, bit);
        QFETCH(int, expected);
        QCOMPARE(bit, expected);
    }
};

QTEST_GUILESS_MAIN(TestSpiBridgeProtocol)
#include "tst_spibridgeprotocol.moc"

// SPDX-License-Identifier: Apache-2.0
#ifndef SPIBRIDGEPROTOCOL_H
#define SPIBRIDGEPROTOCOL_H

#include <array>
#include <cstdint>

// Wire format of the SPI bridge adapter (0x10C4/0x0033). Everything travels
// in 64-byte packets, each one HID report behind report ID 0; bytes not
// written are zero. The link, the download jobs and the chip checks build
// their packets from here.
namespace SpiBridgeProtocol {
constexpr uint8_t ReportId = 0;
constexpr int PacketSize = 64;
using Packet = std::array<uint8_t, PacketSize>;

// Byte 0 of a packet the program sends.
constexpr uint8_t VersionQuery = 1;
constexpr uint8_t ControlPacket = 3;
constexpr uint8_t ReadPacket = 7;
constexpr uint8_t WritePacket = 8;

// Command packet (read and write):
//   [0] ReadPacket or WritePacket  [1] operation byte
//   [2..4] address bits 7-0, 15-8, 23-16  [5] CommandMarker  [6] payload length
//   [7..] payload, write packets only
// The answer to a read packet starts with the data read.
constexpr uint8_t CommandMarker = 2;
constexpr int CommandPayloadOffset = 7;
constexpr int MaxCommandPayload = 55;
// Register and memory reads hand back at most this many bytes of the answer.
constexpr int AnswerDataSize = 32;

inline Packet commandPacket(uint8_t cmd, uint8_t op, uint32_t addr, int32_t len)
{
    Packet packet{};
    packet[0] = cmd;
    packet[1] = op;
    packet[2] = static_cast<uint8_t>(addr);
    packet[3] = static_cast<uint8_t>(addr >> 8);
    packet[4] = static_cast<uint8_t>(addr >> 16);
    packet[5] = CommandMarker;
    packet[6] = static_cast<uint8_t>(len);
    return packet;
}

// Operation bytes (packet byte 1).
constexpr uint8_t SfrWriteOp = 0x31;
constexpr uint8_t SfrReadOp = 0x32;
constexpr uint8_t DigAnaWriteOp = 0x21;
constexpr uint8_t DigAnaReadOp = 0x22;
constexpr uint8_t UnknownTypeOp = 0x00;
constexpr uint8_t BridgeWriteOp = 0x41;
constexpr uint8_t BridgeReadOp = 0x42;
constexpr uint8_t MemoryWriteOp = 0x01;
constexpr uint8_t MemoryReadOp = 0x02;
// A write packet with this operation and no payload erases the target flash.
constexpr uint8_t EraseFlashOp = 0x04;
// The "dig" and "ana" registers 0x80.. sit in a window of the bridge's
// address space.
constexpr uint32_t DigAnaWindow = 0x800;
constexpr uint32_t DigAnaFirstAddress = 0x80;

// Control packets: [0] ControlPacket [1] kind [2] state [3] code B [4] code A.
// The bridge answers with a packet whose byte 0 is ControlAnswerOk.
constexpr uint8_t ControlAnswerOk = 0xEE;
constexpr uint8_t PowerStateKind = 0;
constexpr uint8_t PowerResultOkKind = 1;
constexpr uint8_t PowerResultFailedKind = 2;
// The state byte of every power result packet.
constexpr uint8_t PowerResultState = 2;
// Power states of the target supply.
constexpr uint8_t PowerStateProgram = 2;
constexpr uint8_t PowerStateIdle = 3;
// The supply codes the link and the download page use.
constexpr uint32_t StandardPowerCodeA = 12;
constexpr uint32_t StandardPowerCodeB = 0;

inline Packet controlPacket(uint8_t kind, uint8_t state, uint32_t codeA, uint32_t codeB)
{
    Packet packet{};
    packet[0] = ControlPacket;
    packet[1] = kind;
    packet[2] = state;
    packet[3] = static_cast<uint8_t>(codeB);
    packet[4] = static_cast<uint8_t>(codeA);
    return packet;
}

inline Packet powerStatePacket(uint8_t state, uint32_t codeA, uint32_t codeB)
{
    return controlPacket(PowerStateKind, state, codeA, codeB);
}

inline Packet powerResultPacket(bool ok, uint32_t codeA, uint32_t codeB)
{
    return controlPacket(ok ? PowerResultOkKind : PowerResultFailedKind, PowerResultState, codeA, codeB);
}

// Version query: [0] VersionQuery, rest zero. The answer is a zero-ended
// text that names the firmware.
inline Packet versionQueryPacket()
{
    Packet packet{};
    packet[0] = VersionQuery;
    return packet;
}
constexpr const char *FirmwareVersion = "V2.5.8";

// Download reports: raw packets of the flash job.
//   start:  [0] DownloadStartReport [1..4] image length, low byte first
//           [5..6] block size, high byte first [7..8] start word, high byte first
//   data:   [0] DownloadDataReport [1..] up to DownloadDataPerReport image bytes
//   finish: [0] DownloadFinishReport; answered by one packet
constexpr uint8_t DownloadStartReport = 0x0C;
constexpr uint8_t DownloadDataReport = 0x0B;
constexpr uint8_t DownloadFinishReport = 0x09;
constexpr int DownloadStartSize = 9;
constexpr int DownloadDataPerReport = 63;

inline std::array<uint8_t, DownloadStartSize> downloadStartReport(uint32_t length, int32_t blockSize, uint16_t word)
{
    // one line per wire field
    // clang-format off
    return {DownloadStartReport,
            uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16), uint8_t(length >> 24),
            uint8_t(blockSize >> 8), uint8_t(blockSize),
            uint8_t(word >> 8), uint8_t(word)};
    // clang-format on
}

// The bridge's own registers.
// Writing a request to the status register starts it; reading it back gives
// the result.
constexpr uint8_t StatusReg = 0;
constexpr uint8_t WorkModeReg = 1;
// OTP writes are accepted only while both keys are in place.
constexpr uint8_t OtpKeyReg1 = 2;
constexpr uint8_t OtpKeyReg2 = 3;
constexpr uint8_t AllValueReg = 12;

// Work mode register values.
constexpr uint8_t RegisterModeValue = 0x04;
constexpr uint8_t DownloadModeValue = 0x02;
constexpr uint8_t NoModeValue = 0x00;
// The MBIST check runs in the register mode.
constexpr uint8_t MbistModeValue = RegisterModeValue;

// Link work mode 0 selects register access, 1 download; any other mode none.
constexpr uint8_t workModeValue(int32_t mode)
{
    return mode == 0 ? RegisterModeValue : mode == 1 ? DownloadModeValue : NoModeValue;
}

constexpr uint8_t OtpKey1 = 0xA5;
constexpr uint8_t OtpKey2 = 0xC3;

// Requests written to the status register.
constexpr uint8_t MbistRequest = 0x01;
constexpr uint8_t CrcRequest = 0x02;
// Status register bits after a CRC request.
constexpr uint8_t CrcDoneBit = 0x04;
constexpr uint8_t CrcPassBit = 0x08;
// Status register bits after an MBIST request.
constexpr uint8_t MbistFailBit = 0x20;
constexpr uint8_t MbistPassBit = 0x40;
constexpr uint8_t MbistDoneBit = 0x80;
// All-value register bits: the memory reads all of one pattern.
constexpr uint8_t AllValueAABit = 0x01;
constexpr uint8_t AllValue55Bit = 0x02;
constexpr uint8_t AllValue00Bit = 0x04;
constexpr uint8_t AllValueFFBit = 0x08;
constexpr uint8_t AllValueMask = 0x0F;
} // namespace SpiBridgeProtocol

#endif // SPIBRIDGEPROTOCOL_H

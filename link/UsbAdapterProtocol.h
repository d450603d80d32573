// SPDX-License-Identifier: Apache-2.0
#ifndef USBADAPTERPROTOCOL_H
#define USBADAPTERPROTOCOL_H

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>

// Wire format of the USB adapter (0x10C4/0x82CD): every command is one
// 32-byte HID report with report ID 6. The link, the RF test commands and
// the receive loop build and read their reports from here.
namespace UsbAdapterProtocol {
constexpr uint8_t ReportId = 6;
constexpr int ReportSize = 32;
// Report bytes nothing is written to.
constexpr uint8_t UnusedByte = 0xFF;
using Report = std::array<uint8_t, ReportSize>;

// Command report:
//   [0] ReportId  [1] command  [2] low byte of the link's sequence counter
//   [3] data length  [4..] data  rest UnusedByte
constexpr int CommandDataOffset = 4;
constexpr int MaxCommandPayload = ReportSize - CommandDataOffset;

inline Report commandReport(uint8_t cmd, uint32_t sequence, const uint8_t *data, int32_t len)
{
    Report report;
    report.fill(UnusedByte);
    report[0] = ReportId;
    report[1] = cmd;
    report[2] = static_cast<uint8_t>(sequence);
    report[3] = static_cast<uint8_t>(len);
    if (len > 0)
        std::copy_n(data, len, report.begin() + CommandDataOffset);
    return report;
}

// Register commands. Write data: access code, width (1 or 4), address, then
// the value, most significant byte first. Read data: access code, width,
// address. The answer report is [0] ReportId [1] CmdReadRegister and the
// value from AnswerValueOffset, least significant byte first.
constexpr uint8_t CmdWriteRegister = 0xF2;
constexpr uint8_t CmdReadRegister = 0xF3;
constexpr int AnswerValueOffset = 5;

// RF commands, sent without waiting for an answer. CmdWriteRegister also
// takes a chip command (0x20 | register) in place of the access code.
constexpr uint8_t CmdBitField = 0xFA;
constexpr uint8_t CmdDataRate = 0xC8;
constexpr uint8_t CmdStartSend = 0xC1;
constexpr uint8_t CmdStartReceive = 0xC2;
constexpr uint8_t CmdStop = 0xC3;

// The data of an RF command is a 32-byte block of UnusedByte with the
// command's bytes in front; the command's length counts only those.
constexpr int RfCommandBlockSize = 32;
using RfCommandBlock = std::array<uint8_t, RfCommandBlockSize>;

inline RfCommandBlock rfCommandBlock(const uint8_t *bytes, int count)
{
    RfCommandBlock block;
    block.fill(UnusedByte);
    if (count > 0)
        std::copy_n(bytes, std::min(count, RfCommandBlockSize), block.begin());
    return block;
}

inline RfCommandBlock rfCommandBlock(std::initializer_list<uint8_t> bytes)
{
    return rfCommandBlock(bytes.begin(), int(bytes.size()));
}

// While a continuous receive test runs the adapter sends package reports:
//   [0] ReportId  [1] PackageReport  [10..11] package number, two hex digits
constexpr uint8_t PackageReport = 0x60;
constexpr int PackageNumberOffset = 10;
} // namespace UsbAdapterProtocol

#endif // USBADAPTERPROTOCOL_H

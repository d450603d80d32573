// SPDX-License-Identifier: Apache-2.0
#include "QHID_SPI_Class.h"

#include "LinkLog.h"

#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <cstring>

using namespace SpiBridgeProtocol;

namespace {
constexpr uint32_t controlTimeoutMs = 1000;
constexpr uint32_t commandWriteTimeoutMs = 10000;
constexpr uint32_t transferReadTimeoutMs = 1000;
constexpr uint32_t commandReadTimeoutMs = 500;

// The chip latches a 32-bit value in these registers, then stores it into
// the register whose address is written to 0x3C.
constexpr uint8_t latchFirstAddress = 0x38;
constexpr uint8_t latchStoreAddress = 0x3C;
// The chip needs this long after the latch is loaded.
constexpr unsigned long latchSettleMs = 20;

// hidraw keeps at most this many reports per handle; a drain that reads more
// is facing a device that keeps sending, and stops.
constexpr int maxQueuedReports = 64;
// The bridge also serves the family's two later members.
constexpr uint16_t lastChipId = 0x2482;

// A command needs its operation byte (data[0]) and at most `limit` bytes
// after it.
bool isCommandValid(const uint8_t *data, int32_t len, int32_t limit)
{
    return data && len >= 0 && len <= limit;
}
} // namespace

QHID_SPI_Class::QHID_SPI_Class() : QHID_Basic_Class(LinkMode::SpiBridge)
{}

// Normally closed by the owner first; a handle still held is only released,
// without packets.
QHID_SPI_Class::~QHID_SPI_Class()
{
    if (bridgeHandle)
        bridgeHid.Close(bridgeHandle);
}

QHID_SPI_Class::Access QHID_SPI_Class::chipRegisterAccess(int32_t regType, uint32_t addr, bool write)
{
    switch (regType) {
    case 1: return {write ? SfrWriteOp : SfrReadOp, addr & 0xFF};
    case 2:
    case 3: return {write ? DigAnaWriteOp : DigAnaReadOp, DigAnaWindow + ((addr - DigAnaFirstAddress) & 0xFF)};
    default: return {UnknownTypeOp, addr & 0xFF};
    }
}

// Transfers are only made while a handle is held.
bool QHID_SPI_Class::writePacket(const Packet &packet, uint32_t timeoutMs)
{
    if (!bridgeHandle)
        return false;
    return bridgeHid.WriteReport(bridgeHandle, packet.data(), PacketSize, timeoutMs) != HID_TIMEOUT_RESULT;
}

bool QHID_SPI_Class::readPacket(Packet &packet, uint32_t timeoutMs)
{
    if (!bridgeHandle)
        return false;
    return bridgeHid.ReadReport(bridgeHandle, packet.data(), PacketSize, timeoutMs) != HID_TIMEOUT_RESULT;
}

bool QHID_SPI_Class::exchangeControlPacket(Packet &packet)
{
    if (!writePacket(packet, controlTimeoutMs))
        return false;
    packet.fill(0);
    if (!readPacket(packet, controlTimeoutMs))
        return false;
    return packet[0] == ControlAnswerOk;
}

bool QHID_SPI_Class::setPowerState(uint8_t state, uint32_t codeA, uint32_t codeB)
{
    Packet packet = powerStatePacket(state, codeA, codeB);
    return exchangeControlPacket(packet);
}

bool QHID_SPI_Class::setPowerResult(bool ok, uint32_t codeA, uint32_t codeB)
{
    Packet packet = powerResultPacket(ok, codeA, codeB);
    return exchangeControlPacket(packet);
}

void QHID_SPI_Class::dropQueuedAnswers()
{
    Packet packet{};
    for (int i = 0; i < maxQueuedReports && readPacket(packet, 0); ++i) {
    }
}

// No read is attempted, so a trace shows no empty reads. A device gone
// fails the write that follows.
void QHID_SPI_Class::flushArrivedAnswers()
{
    bridgeHid.FlushQueue(bridgeHandle);
}

bool QHID_SPI_Class::carriesFirmwareVersion(const Packet &answer)
{
    const auto textEnd = std::find(answer.begin(), answer.end(), uint8_t(0));
    const std::string text(answer.begin(), textEnd);
    return text.find(FirmwareVersion) != std::string::npos;
}

// An answer left over from an earlier exchange must not be taken for the
// version text. Those already queued are dropped without waiting; one that
// comes in late arrives before the bridge's answer to the query (the bridge
// answers in order) and is passed over like any answer without the version.
bool QHID_SPI_Class::checkFirmwareVersion()
{
    dropQueuedAnswers();
    Packet packet = versionQueryPacket();
    if (!writePacket(packet, controlTimeoutMs))
        return false;
    const QDeadlineTimer deadline{qint64(controlTimeoutMs)};
    do {
        packet.fill(0);
        if (!readPacket(packet, uint32_t(deadline.remainingTime())))
            return false;
        if (carriesFirmwareVersion(packet))
            return true;
    } while (!deadline.hasExpired());
    return false;
}

bool QHID_SPI_Class::isOpen()
{
    return bridgeOpen;
}

bool QHID_SPI_Class::open()
{
    if (bridgeOpen)
        return false;
    // The HID layer requires the owner window; without it nothing is opened.
    if (notifyWindow == 0)
        return false;
    bridgeHid.RestrictToPath(adapterPath);
    if (!bridgeHid.Open(notifyWindow, bridgeHandle))
        return false;
    bridgeOpen = true;
    setPowerState(PowerStateIdle, StandardPowerCodeA, StandardPowerCodeB);
    return true;
}

bool QHID_SPI_Class::close()
{
    if (bridgeOpen)
        setPowerResult(true, StandardPowerCodeA, StandardPowerCodeB);
    bridgeOpen = false;
    if (bridgeHandle)
        bridgeHid.Close(bridgeHandle);
    return true;
}

bool QHID_SPI_Class::writeData(const uint8_t *buf, int32_t len)
{
    if (!isPayloadValid(buf, len, PacketSize))
        return false;
    Packet packet{};
    std::copy_n(buf, len, packet.begin());
    return writePacket(packet, commandWriteTimeoutMs);
}

bool QHID_SPI_Class::transferData(uint8_t *buf, int32_t len)
{
    if (!isPayloadValid(buf, len, PacketSize))
        return false;
    Packet packet{};
    std::copy_n(buf, len, packet.begin());
    if (!writePacket(packet, commandWriteTimeoutMs))
        return false;
    packet.fill(0);
    if (!readPacket(packet, transferReadTimeoutMs))
        return false;
    std::copy_n(packet.begin(), len, buf);
    return true;
}

// data[0] is the operation byte, data[1..len] the payload.
bool QHID_SPI_Class::sendCommand(uint8_t cmd, uint32_t addr, const uint8_t *data, int32_t len)
{
    if (!isCommandValid(data, len, MaxCommandPayload))
        return false;
    Packet packet = commandPacket(cmd, data[0], addr, len);
    std::copy_n(data + 1, len, packet.begin() + CommandPayloadOffset);
    return writePacket(packet, commandWriteTimeoutMs);
}

// An answer that came after its read gave up would otherwise be taken for
// this one, and every later read would get the answer of the one before.
bool QHID_SPI_Class::sendCommandRead(uint8_t cmd, uint32_t addr, const uint8_t *data, int32_t len, uint8_t *rsp,
                                     int32_t rspLen)
{
    if (!isCommandValid(data, len, MaxCommandPayload))
        return false;
    flushArrivedAnswers();
    Packet packet = commandPacket(cmd, data[0], addr, len);
    if (!writePacket(packet, commandReadTimeoutMs))
        return false;
    packet.fill(0);
    if (!readPacket(packet, commandReadTimeoutMs))
        return false;
    std::copy_n(packet.begin(), std::clamp(rspLen, 0, PacketSize), rsp);
    return true;
}

bool QHID_SPI_Class::writeAccess(const Access &access, const uint8_t *data, int32_t len)
{
    if (!isPayloadValid(data, len, MaxCommandPayload))
        return false;
    uint8_t payload[1 + MaxCommandPayload];
    payload[0] = access.op;
    std::copy_n(data, len, payload + 1);
    return sendCommand(WritePacket, access.addr, payload, len);
}

// `answer` receives the first 32 bytes of the answer packet.
bool QHID_SPI_Class::readAccess(const Access &access, uint8_t *answer)
{
    std::memset(answer, 0, AnswerDataSize);
    const uint8_t op = access.op;
    return sendCommandRead(ReadPacket, access.addr, &op, 1, answer, AnswerDataSize);
}

// The register accesses log their failures as the other links' do; the
// bridge maps every register type, so there is no "reg type error" here.
bool QHID_SPI_Class::writeRegisterAccess(const Access &access, const uint8_t *value)
{
    if (!writeAccess(access, value, 1)) {
        qCDebug(lcLink, "send data fail");
        return false;
    }
    return true;
}

bool QHID_SPI_Class::readRegisterAccess(const Access &access, uint8_t *value)
{
    uint8_t answer[AnswerDataSize];
    if (!readAccess(access, answer)) {
        qCDebug(lcLink, "receive data fail");
        return false;
    }
    *value = answer[0];
    return true;
}

bool QHID_SPI_Class::writeReg8(int32_t regType, uint32_t addr, const uint8_t *value)
{
    return writeRegisterAccess(chipRegisterAccess(regType, addr, true), value);
}

bool QHID_SPI_Class::readReg8(int32_t regType, uint32_t addr, uint8_t *value)
{
    return readRegisterAccess(chipRegisterAccess(regType, addr, false), value);
}

// Latch the value byte by byte (least significant first), then name the
// target register.
bool QHID_SPI_Class::writeReg32(int32_t regType, uint8_t addr, const uint32_t *value)
{
    for (int i = 0; i < 4; ++i) {
        const uint8_t byte = static_cast<uint8_t>(*value >> (8 * i));
        if (!writeReg8(regType, latchFirstAddress + i, &byte))
            return false;
    }
    QThread::msleep(latchSettleMs);
    return writeReg8(regType, latchStoreAddress, &addr);
}

// The bridge has no 32-bit read and no free-running input.
bool QHID_SPI_Class::readReg32(int32_t, uint8_t, uint32_t *)
{
    return false;
}
bool QHID_SPI_Class::readData(uint8_t *, int32_t)
{
    return false;
}

bool QHID_SPI_Class::writeBridgeReg(uint8_t addr, const uint8_t *value)
{
    return writeRegisterAccess({BridgeWriteOp, addr}, value);
}

bool QHID_SPI_Class::readBridgeReg(uint8_t addr, uint8_t *value)
{
    return readRegisterAccess({BridgeReadOp, addr}, value);
}

bool QHID_SPI_Class::writePageData(uint16_t page, uint8_t addr, const uint8_t *data, int32_t len)
{
    return writeBlock(uint32_t(page) * 256 + addr, data, len);
}

bool QHID_SPI_Class::readPageData(uint16_t page, uint8_t addr, uint8_t *data, int32_t len)
{
    return readBlock(uint32_t(page) * 256 + addr, data, len);
}

bool QHID_SPI_Class::writeBlock(uint32_t addr, const uint8_t *data, int32_t len)
{
    return writeAccess({MemoryWriteOp, addr}, data, len);
}

bool QHID_SPI_Class::readBlock(uint32_t addr, uint8_t *data, int32_t len)
{
    uint8_t answer[AnswerDataSize];
    if (!readAccess({MemoryReadOp, addr}, answer))
        return false;
    std::copy_n(answer, std::clamp(len, 0, MaxReadBack), data);
    return true;
}

bool QHID_SPI_Class::setWorkMode(int32_t mode)
{
    const uint8_t wanted = workModeValue(mode);
    uint8_t current = 0;
    if (!readBridgeReg(WorkModeReg, &current))
        return false;
    if (current == wanted)
        return true;
    return writeBridgeReg(WorkModeReg, &wanted);
}

bool QHID_SPI_Class::checkChipId()
{
    if (!setWorkMode(0))
        return false;
    uint16_t id = 0;
    return readChipId(&id) && id >= ChipId && id <= lastChipId;
}

// Answers still queued are dropped without waiting, so a listing of several
// bridges does not spend the control time-out on each.
bool QHID_SPI_Class::readFirmwareText(std::string *text)
{
    dropQueuedAnswers();
    Packet packet = versionQueryPacket();
    if (!writePacket(packet, controlTimeoutMs))
        return false;
    packet.fill(0);
    if (!readPacket(packet, controlTimeoutMs))
        return false;
    *text = std::string(packet.begin(), std::find(packet.begin(), packet.end(), uint8_t(0)));
    return true;
}

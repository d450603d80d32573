// SPDX-License-Identifier: Apache-2.0
#ifndef QHID_SPI_CLASS_H
#define QHID_SPI_CLASS_H

#include "QHID_Basic_Class.h"
#include "SpiBridgeProtocol.h"

#include <string>

// Link over the SPI bridge adapter (0x10C4/0x0033): 64-byte packets, each
// one HID report with report ID 0. Read (7) and write (8) packets reach the
// chip; the bridge has registers of its own and answers control packets.
class QHID_SPI_Class : public QHID_Basic_Class
{
    Q_OBJECT
public:
    QHID_SPI_Class();
    ~QHID_SPI_Class() override;

    bool isOpen() override;
    bool open() override;
    bool close() override;
    bool writeData(const uint8_t *buf, int32_t len) override;
    bool transferData(uint8_t *buf, int32_t len) override;
    bool sendCommand(uint8_t cmd, uint32_t addr, const uint8_t *data, int32_t len) override;
    bool sendCommandRead(uint8_t cmd, uint32_t addr, const uint8_t *data, int32_t len, uint8_t *rsp,
                         int32_t rspLen) override;
    bool writeReg8(int32_t regType, uint32_t addr, const uint8_t *value) override;
    bool readReg8(int32_t regType, uint32_t addr, uint8_t *value) override;
    bool writeReg32(int32_t regType, uint8_t addr, const uint32_t *value) override;
    bool readReg32(int32_t regType, uint8_t addr, uint32_t *value) override;
    bool readData(uint8_t *buf, int32_t len) override;
    bool writeBridgeReg(uint8_t addr, const uint8_t *value) override;
    bool readBridgeReg(uint8_t addr, uint8_t *value) override;
    bool writePageData(uint16_t page, uint8_t addr, const uint8_t *data, int32_t len) override;
    bool readPageData(uint16_t page, uint8_t addr, uint8_t *data, int32_t len) override;
    bool writeBlock(uint32_t addr, const uint8_t *data, int32_t len) override;
    bool readBlock(uint32_t addr, uint8_t *data, int32_t len) override;
    bool setWorkMode(int32_t mode) override;
    bool checkChipId() override;

    // Power packets: true when the bridge answers with 0xEE.
    bool setPowerState(uint8_t state, uint32_t codeA, uint32_t codeB);
    bool setPowerResult(bool ok, uint32_t codeA, uint32_t codeB);
    // True when the bridge's version text contains "V2.5.8".
    bool checkFirmwareVersion();
    // The bridge's whole version text, for a listing of the adapters; false
    // when the query or its answer did not get through.
    bool readFirmwareText(std::string *text);

    static constexpr int PacketSize = SpiBridgeProtocol::PacketSize;
    static constexpr int MaxCommandPayload = SpiBridgeProtocol::MaxCommandPayload;
    // Page and block reads hand back at most this many bytes of the answer.
    static constexpr int MaxReadBack = SpiBridgeProtocol::AnswerDataSize;

private:
    using Packet = SpiBridgeProtocol::Packet;
    // Operation byte and packet address of one access.
    struct Access
    {
        uint8_t op;
        uint32_t addr;
    };

    static Access chipRegisterAccess(int32_t regType, uint32_t addr, bool write);

    bool writePacket(const Packet &packet, uint32_t timeoutMs);
    bool readPacket(Packet &packet, uint32_t timeoutMs);
    bool exchangeControlPacket(Packet &packet);
    void dropQueuedAnswers();
    void flushArrivedAnswers();
    static bool carriesFirmwareVersion(const Packet &answer);
    bool writeAccess(const Access &access, const uint8_t *data, int32_t len);
    bool readAccess(const Access &access, uint8_t *answer);
    // One register (chip or bridge): value and failure message as a register operation gives them.
    bool writeRegisterAccess(const Access &access, const uint8_t *value);
    bool readRegisterAccess(const Access &access, uint8_t *value);
};

#endif // QHID_SPI_CLASS_H

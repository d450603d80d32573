#ifndef SIMSPIBRIDGE_H
#define SIMSPIBRIDGE_H

#include "SimAdapterModel.h"

#include <array>
#include <map>
#include <mutex>
#include <string>

class SimChip;

// SPI bridge (0x10C4/0x0033): 64-byte packets without report ID; power and
// version control packets, bridge registers, read (7) and write (8) packets
// carried to the chip.
//
// Reports are [0, packet (64 bytes)] both ways. Read/write packet:
// [7|8, op, addr 7-0, addr 15-8, addr 23-16, 2, len, data (writes)...];
// op 0x41/0x42 reach the bridge's own registers, every other op the chip.
class SimSpiBridge : public SimAdapterModel
{
public:
    explicit SimSpiBridge(SimChip &chip);

    static constexpr uint16_t VendorId = 0x10C4;
    static constexpr uint16_t ProductId = 0x0033;
    static constexpr uint16_t PacketLength = 64;

    static constexpr uint8_t PacketVersion = 1;
    static constexpr uint8_t PacketPower = 3;
    static constexpr uint8_t PacketRead = 7;
    static constexpr uint8_t PacketWrite = 8;
    static constexpr uint8_t PacketDownloadFinish = 0x09;
    static constexpr uint8_t PacketDownloadData = 0x0B;
    static constexpr uint8_t PacketDownloadStart = 0x0C;
    static constexpr uint8_t OpBridgeRegWrite = 0x41;
    static constexpr uint8_t OpBridgeRegRead = 0x42;
    static constexpr uint8_t PowerAccepted = 0xEE;
    static constexpr uint8_t PowerRefused = 0x00;
    static constexpr uint8_t WorkModeReg = 1;
    using Packet = std::array<uint8_t, PacketLength>;

    static constexpr const char *DefaultFirmwareText = "LM SPI Bridge V2.5.8";
    void setFirmwareText(const std::string &text);
    void setPowerRefused(bool refused);
    uint8_t bridgeReg(uint8_t addr) const;
    void setBridgeReg(uint8_t addr, uint8_t value);

    uint16_t vendorId() const override;
    uint16_t productId() const override;
    std::string name() const override;  // "spi-bridge"
    // 65 each way: the ID byte is counted though the bridge numbers no reports.
    uint16_t inputReportLength() const override;
    uint16_t outputReportLength() const override;
    bool numberedReports() const override;
    std::vector<uint8_t> reportDescriptor() const override;
    std::vector<SimReport> onOutputReport(const SimReport &report) override;

protected:
    using PacketHandler = std::vector<SimReport> (SimSpiBridge::*)(const Packet &packet);
    // Later bridge features add their packet types here.
    void addPacketHandler(uint8_t type, PacketHandler handler);
    static SimReport answerReport(const Packet &answer);

    SimChip &m_chip;
    mutable std::mutex m_mutex;

private:
    std::vector<SimReport> answerVersion(const Packet &packet);
    std::vector<SimReport> answerPower(const Packet &packet);
    std::vector<SimReport> readAccess(const Packet &packet);
    std::vector<SimReport> writeAccess(const Packet &packet);
    std::vector<SimReport> acceptDownloadReport(const Packet &packet);
    std::vector<SimReport> finishDownload(const Packet &packet);

    std::map<uint8_t, PacketHandler> m_handlers;
    std::array<uint8_t, 256> m_regs{};
    std::string m_firmwareText = DefaultFirmwareText;
    bool m_powerRefused = false;
};

#endif // SIMSPIBRIDGE_H

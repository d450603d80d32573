// SPDX-License-Identifier: Apache-2.0
#ifndef SIMSPIBRIDGE_H
#define SIMSPIBRIDGE_H

#include "SimAdapterModel.h"

#include <array>
#include <chrono>
#include <functional>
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
// In download mode (register 1 = 0x02) memory accesses (op 0x01/0x02) reach
// the chip's OTP instead, writes only once register 2 holds 0xA5 and
// register 3 0xC3. Register 0: writing 0x02 asks the chip for its CRC
// status (read back from register 0) and all-value flags (register 12);
// writing 0x01 runs the MBIST (status in register 0). Download reports:
// start 0x0C announces the length, data 0x0B carries the next bytes of it
// into the chip's memory from address 0, finish 0x09 is answered.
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
    static constexpr uint8_t StatusReg = 0;
    static constexpr uint8_t WorkModeReg = 1;
    static constexpr uint8_t OtpKeyReg1 = 2;
    static constexpr uint8_t OtpKeyReg2 = 3;
    static constexpr uint8_t AllValueReg = 12;
    static constexpr uint8_t WorkModeDownload = 0x02;
    static constexpr uint8_t MbistDonePass = 0xC0;
    static constexpr uint8_t MbistDoneFail = 0xA0;
    using Packet = std::array<uint8_t, PacketLength>;

    static constexpr const char *DefaultFirmwareText = "LM SPI Bridge V2.5.8";
    void setFirmwareText(const std::string &text);
    void setPowerRefused(bool refused);
    uint8_t bridgeReg(uint8_t addr) const;
    void setBridgeReg(uint8_t addr, uint8_t value);
    void setMbistFails(bool fails);
    // A CRC request answered with these values instead of the chip's own
    // (status in register 0, all-value flags in register 12).
    void setCrcAnswer(uint8_t status, uint8_t flags);
    // State of the last power packet (byte 1 = 0): byte 2; 0 before any.
    uint8_t powerState() const;
    // Download reports seen since the bridge was made.
    int downloadStarts() const;
    int downloadFinishes() const;

    // Named faults, positioned by output report: k counts the reports
    // arriving after the call, from 0. NoAnswer, WrongAnswer (first two
    // answer bytes inverted) and PowerRefused hold from report k on;
    // Unplug removes the device when report k arrives (that write fails);
    // WriteFails makes report k alone fail on the host side.
    enum class Fault { NoAnswer, WrongAnswer, PowerRefused, Unplug, WriteFails };
    void injectFault(Fault fault, int atReport);
    // The memory write packet number `word` (from 0, counted from this call)
    // fails on the host side, as a stalled write would.
    void failPageWriteAt(int word);
    void clearFaults();
    // Output reports that arrived (or were refused) so far.
    int reportsReceived() const;
    // How the bridge removes itself; set by whoever plugged it.
    void setUnplugHandler(std::function<void()> handler);
    // A slow bridge: its answers reach the host this long after each packet.
    void setAnswerDelay(std::chrono::microseconds delay);
    std::chrono::microseconds answerDelay() const override;

    uint16_t vendorId() const override;
    uint16_t productId() const override;
    std::string name() const override; // "spi-bridge"
    // 65 each way: the ID byte is counted though the bridge numbers no reports.
    uint16_t inputReportLength() const override;
    uint16_t outputReportLength() const override;
    bool numberedReports() const override;
    std::vector<uint8_t> reportDescriptor() const override;
    std::vector<SimReport> onOutputReport(const SimReport &report) override;
    bool takesOutputReport(const SimReport &report) override;

protected:
    using PacketHandler = std::vector<SimReport> (SimSpiBridge::*)(const Packet &packet);
    // The constructor registers each packet type the bridge answers.
    void addPacketHandler(uint8_t type, PacketHandler handler);
    static SimReport answerReport(const Packet &answer);

    SimChip &targetChip;
    mutable std::mutex stateMutex;

private:
    std::vector<SimReport> answerVersion(const Packet &packet);
    std::vector<SimReport> answerPower(const Packet &packet);
    std::vector<SimReport> readAccess(const Packet &packet);
    std::vector<SimReport> writeAccess(const Packet &packet);
    std::vector<SimReport> startDownload(const Packet &packet);
    std::vector<SimReport> acceptDownloadData(const Packet &packet);
    std::vector<SimReport> finishDownload(const Packet &packet);
    // Caller holds stateMutex.
    void writeBridgeRegs(uint32_t addr, const uint8_t *data, int len);
    bool inDownloadMode() const;
    bool otpEnabled() const;
    bool faultActive(Fault fault, int report) const;
    static bool isMemoryWrite(const SimReport &report);

    std::map<uint8_t, PacketHandler> packetHandlers;
    std::array<uint8_t, 256> regs{};
    std::string firmwareText = DefaultFirmwareText;
    bool powerRefused = false;
    bool mbistFails = false;
    bool crcAnswerSet = false;
    uint8_t crcStatus = 0;
    uint8_t crcFlags = 0;
    uint8_t lastPowerState = 0;
    int downloadStartCount = 0;
    int downloadFinishCount = 0;
    bool downloadArmed = false;
    uint32_t downloadLength = 0;
    uint32_t downloadOffset = 0;

    int reportCount = 0;
    int memoryWriteCount = 0;
    std::map<Fault, int> faultAtReport; // fault -> absolute report number
    int failingMemoryWrite = -1;        // absolute memory write number
    std::function<void()> unplugHandler;
    std::chrono::microseconds answerLatency{0};
};

#endif // SIMSPIBRIDGE_H

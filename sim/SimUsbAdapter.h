// SPDX-License-Identifier: Apache-2.0
#ifndef SIMUSBADAPTER_H
#define SIMUSBADAPTER_H

#include "SimAdapterModel.h"
#include "SimPackageGenerator.h"

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <utility>

class SimChip;

// USB adapter (0x10C4/0x82CD): 32-byte reports with report ID 6; command
// 0xF2 writes and 0xF3 reads chip registers; the RF commands are accepted
// without answer. Unknown commands, access codes and widths get no answer.
//
// Command report: [6, cmd, sequence, len, payload (len bytes), 0xFF...].
// Register read answer: [6, 0xF3, sequence, status, width, value LSB first, 0...].
//
// RF commands, applied to the chip's dig registers:
// - 0xF2 whose payload starts with a chip command 0x20 | reg instead of an
//   access code: [0x20 | reg, count, data...] writes count registers from reg;
// - 0xFA [0xFF, 0xFF, reg, upper bit, lower bit, value in place] writes a field;
// - 0xC8 [rate]: 0 clears, anything else sets the 2M bit (bit 3) of 0x06;
// - 0xC1 (send) / 0xC2 (receive) [0xF1, ...] start the continuous test, whose
//   package reports the generator sends until 0xC3 stops it; a start
//   without the full block [0xF1, 0xFF, mode, options, length, delay,
//   times] is taken but starts nothing.
// Faults: a command refused or ignored, a register write refused, a
// register read left unanswered; during a continuous test the adapter pulled
// at a package report, or one package report garbled.
class SimUsbAdapter : public SimAdapterModel
{
public:
    explicit SimUsbAdapter(SimChip &chip);

    static constexpr uint16_t VendorId = 0x10C4;
    static constexpr uint16_t ProductId = 0x82CD;
    static constexpr uint8_t ReportId = 6;
    static constexpr uint16_t ReportLength = 32;
    static constexpr uint8_t CmdWriteRegister = 0xF2;
    static constexpr uint8_t CmdReadRegister = 0xF3;
    static constexpr uint8_t StatusOk = 0;
    static constexpr uint8_t CmdBitField = 0xFA;
    static constexpr uint8_t CmdDataRate = 0xC8;
    static constexpr uint8_t CmdContinuousSend = 0xC1;
    static constexpr uint8_t CmdContinuousReceive = 0xC2;
    static constexpr uint8_t CmdContinuousStop = 0xC3;
    static constexpr uint8_t ContinuousStartMarker = 0xF1;
    static constexpr size_t ContinuousStartLength = 7;
    static constexpr uint8_t ChipCmdWriteRegister = 0x20;
    static constexpr uint8_t DataRateReg = 0x06;
    static constexpr uint8_t DataRate2MBit = 0x08;

    ~SimUsbAdapter() override;

    uint16_t vendorId() const override;
    uint16_t productId() const override;
    std::string name() const override; // "usb-adapter"
    uint16_t inputReportLength() const override;
    uint16_t outputReportLength() const override;
    bool numberedReports() const override;
    std::vector<uint8_t> reportDescriptor() const override;
    std::vector<SimReport> onOutputReport(const SimReport &report) override;

    // The RF command reports (0xFA, 0xC8, 0xC1, 0xC2, 0xC3) received, in order.
    std::vector<SimReport> rfCommands() const;
    bool takesOutputReport(const SimReport &report) override;

    // Continuous test: the generator's stream and state.
    SimPackageGenerator &packageGenerator();

    std::chrono::microseconds answerDelay() const override;
    void setAnswerDelay(std::chrono::microseconds delay);

    // Named faults.
    // Register commands (read or write) naming this register stall, so the
    // host's report write fails. A type of 0 switches the fault off.
    void setStalledRegister(int regType, uint8_t addr);
    void refuseCommand(uint8_t cmd);
    void refuseRegisterWrite(int regType, uint8_t addr);
    void leaveRegisterReadUnanswered(int regType, uint8_t addr);
    // The report is taken (the host's write succeeds) but the adapter does
    // nothing with it.
    void ignoreCommand(uint8_t cmd);
    // Package reports are counted from this call, from 1. The adapter
    // removes itself when package count + 1 is due, which is not sent:
    // 0 pulls it before its first report.
    void unplugAfterPackages(int count);
    // Package report n arrives with its two number characters garbled (no
    // longer hexadecimal digits).
    void garblePackage(int n);
    void clearFaults();
    // How the adapter removes itself; set by whoever plugged it.
    void setUnplugHandler(std::function<void()> handler);

protected:
    struct Command
    {
        uint8_t cmd = 0;
        uint8_t sequence = 0;
        std::vector<uint8_t> payload;
        SimReport report;
    };
    using CommandHandler = std::vector<SimReport> (SimUsbAdapter::*)(const Command &command);
    // The constructor registers each command the adapter answers.
    void addCommand(uint8_t cmd, CommandHandler handler);

private:
    std::vector<SimReport> writeRegister(const Command &command);
    std::vector<SimReport> readRegister(const Command &command);
    std::vector<SimReport> writeChipRegisters(const Command &command);
    std::vector<SimReport> writeBitField(const Command &command);
    std::vector<SimReport> setDataRate(const Command &command);
    std::vector<SimReport> startContinuousTest(const Command &command);
    std::vector<SimReport> stopContinuousTest(const Command &command);
    void recordRfCommand(const Command &command);
    void sendPackage(const SimReport &report);
    bool registerAccessFails(const std::set<std::pair<int, uint8_t>> &failing,
                             const SimReport &report) const; // caller holds stateMutex

    SimChip &targetChip;
    mutable std::mutex stateMutex;
    std::map<uint8_t, CommandHandler> commandHandlers;
    std::vector<SimReport> receivedRfCommands;
    std::set<uint8_t> refusedCommands;
    std::set<uint8_t> ignoredCommands;
    // Package reports the generator handed over; the two faults hold the
    // absolute number they hit, 0 when off.
    uint64_t packageCount = 0;
    uint64_t unplugAtPackage = 0;
    uint64_t garbledPackage = 0;
    std::function<void()> unplugHandler;
    std::set<std::pair<int, uint8_t>> refusedWrites;
    std::set<std::pair<int, uint8_t>> unansweredReads;
    std::pair<int, uint8_t> stalledRegister{0, 0};
    std::chrono::microseconds answerLatency{0};
    SimPackageGenerator generator;
};

#endif // SIMUSBADAPTER_H

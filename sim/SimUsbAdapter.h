#ifndef SIMUSBADAPTER_H
#define SIMUSBADAPTER_H

#include "SimAdapterModel.h"

#include <map>
#include <mutex>

class SimChip;

// USB adapter (0x10C4/0x82CD): 32-byte reports with report ID 6; command
// 0xF2 writes and 0xF3 reads chip registers; the RF commands are accepted
// without answer. Unknown commands, access codes and widths get no answer.
//
// Command report: [6, cmd, sequence, len, payload (len bytes), 0xFF...].
// Register read answer: [6, 0xF3, sequence, status, width, value LSB first, 0...].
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

    uint16_t vendorId() const override;
    uint16_t productId() const override;
    std::string name() const override;  // "usb-adapter"
    uint16_t inputReportLength() const override;
    uint16_t outputReportLength() const override;
    bool numberedReports() const override;
    std::vector<uint8_t> reportDescriptor() const override;
    std::vector<SimReport> onOutputReport(const SimReport &report) override;

    std::chrono::microseconds answerDelay() const override;
    void setAnswerDelay(std::chrono::microseconds delay);

    // The RF command reports (0xFA, 0xC8, 0xC1, 0xC2, 0xC3) received, in order.
    std::vector<SimReport> rfCommands() const;

    // Fault: register commands (read or write) naming this register stall,
    // so the host's report write fails. A type of 0 switches the fault off.
    void setStalledRegister(int regType, uint8_t addr);
    bool takesOutputReport(const SimReport &report) override;

protected:
    struct Command
    {
        uint8_t cmd = 0;
        uint8_t sequence = 0;
        std::vector<uint8_t> payload;
        SimReport report;
    };
    using CommandHandler = std::vector<SimReport> (SimUsbAdapter::*)(const Command &command);
    // Later adapter features add their commands here.
    void addCommand(uint8_t cmd, CommandHandler handler);

private:
    std::vector<SimReport> writeRegister(const Command &command);
    std::vector<SimReport> readRegister(const Command &command);
    std::vector<SimReport> acceptRfCommand(const Command &command);

    SimChip &m_chip;
    mutable std::mutex m_mutex;
    std::map<uint8_t, CommandHandler> m_commands;
    std::vector<SimReport> m_rfCommands;
    int m_stalledType = 0;
    uint8_t m_stalledAddr = 0;
    std::chrono::microseconds m_answerDelay{0};
};

#endif // SIMUSBADAPTER_H

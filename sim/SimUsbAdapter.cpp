// SPDX-License-Identifier: Apache-2.0
#include "SimUsbAdapter.h"

#include "SimAccessCode.h"
#include "SimChip.h"

#include <algorithm>

namespace {
// The payload starts at byte 4, after the four header bytes.
constexpr size_t HeaderLength = 4; // ID, cmd, sequence, len

bool validWidth(uint8_t width)
{
    // Only 1-byte and 4-byte register widths are accepted, and any other width gets no effect and
    // no answer.
    return width == 1 || width == 4;
}

// The register type of an access code of the wanted direction, or 0.
int regTypeOf(uint8_t code, bool read)
{
    // Zero means the code did not decode or points the wrong way, and callers treat that as "no
    // register".
    SimAccessCode access;
    if (!SimAccessCode::decode(code, &access) || access.read != read)
        return 0;
    return access.regType;
}
} // namespace

SimUsbAdapter::SimUsbAdapter(SimChip &chip)
    : targetChip(chip), generator([this](const SimReport &report) { sendPackage(report); })
{
    addCommand(CmdWriteRegister, &SimUsbAdapter::writeRegister);
    addCommand(CmdReadRegister, &SimUsbAdapter::readRegister);
    addCommand(CmdBitField, &SimUsbAdapter::writeBitField);
    addCommand(CmdDataRate, &SimUsbAdapter::setDataRate);
    addCommand(CmdContinuousSend, &SimUsbAdapter::startContinuousTest);
    // Send and receive share one handler, and both start the same generator.
    addCommand(CmdContinuousReceive, &SimUsbAdapter::startContinuousTest);
    addCommand(CmdContinuousStop, &SimUsbAdapter::stopContinuousTest);
}

SimUsbAdapter::~SimUsbAdapter()
{
    // The generator is stopped here, so its thread no longer calls sendPackage on an adapter being
    // destroyed.
    generator.stop();
}

uint16_t SimUsbAdapter::vendorId() const
{
    return VendorId;
}
uint16_t SimUsbAdapter::productId() const
{
    return ProductId;
}
std::string SimUsbAdapter::name() const
{
    return "usb-adapter";
}
uint16_t SimUsbAdapter::inputReportLength() const
{
    return ReportLength;
}
uint16_t SimUsbAdapter::outputReportLength() const
{
    return ReportLength;
}
bool SimUsbAdapter::numberedReports() const
{
    return true;
}

// Vendor page, report ID 6, 31 data bytes each way.
std::vector<uint8_t> SimUsbAdapter::reportDescriptor() const
{
    return {
        0x06, 0x00,
        0xFF,           // Usage Page (vendor 0xFF00)
        0x09, 0x01,     // Usage (1)
        0xA1, 0x01,     // Collection (Application)
        0x85, ReportId, //   Report ID (6)
        0x15, 0x00,     //   Logical Minimum (0)
        0x26, 0xFF,
        0x00,                   //   Logical Maximum (255)
        0x75, 0x08,             //   Report Size (8)
        0x95, ReportLength - 1, //   Report Count (31)
        0x09, 0x02,             //   Usage (2)
        0x81, 0x02,             //   Input (Data, Variable, Absolute)
        0x95, ReportLength - 1, //   Report Count (31)
        0x09, 0x03,             //   Usage (3)
        0x91, 0x02,             //   Output (Data, Variable, Absolute)
        0xC0,                   // End Collection
    };
}

// Reports of another ID or of an unknown command are not answered.
std::vector<SimReport> SimUsbAdapter::onOutputReport(const SimReport &report)
{
    if (report.size() < HeaderLength || report[0] != ReportId)
        return {};
    Command command;
    command.cmd = report[1];
    command.sequence = report[2];
    // The length is clipped to the bytes present: report[3] = 10 with only 8 bytes after the
    // header gives 8.
    const size_t len = std::min<size_t>(report[3], report.size() - HeaderLength);
    command.payload.assign(report.begin() + HeaderLength, report.begin() + HeaderLength + len);
    // The full report is kept for the RF command record and for register fault matching.
    command.report = report;

    CommandHandler handler = nullptr;
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        // Ignored commands are dropped after the host's write succeeded, unlike refused commands,
        // which takesOutputReport fails on the host side.
        if (ignoredCommands.count(command.cmd))
            return {};
        auto it = commandHandlers.find(command.cmd);
        if (it != commandHandlers.end())
            handler = it->second;
    }
    // The handler runs without stateMutex, since several handlers lock it themselves.
    return handler ? (this->*handler)(command) : std::vector<SimReport>{};
}

std::vector<SimReport> SimUsbAdapter::rfCommands() const
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return receivedRfCommands;
}

void SimUsbAdapter::addCommand(uint8_t cmd, CommandHandler handler)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    commandHandlers[cmd] = handler;
}

// Payload [write code, width, address, value]; a 32-bit value comes most
// significant byte first.
std::vector<SimReport> SimUsbAdapter::writeRegister(const Command &command)
{
    const std::vector<uint8_t> &p = command.payload;
    // A first byte whose top three bits match ChipCmdWriteRegister is a block write of chip
    // registers, not a coded access.
    if (!p.empty() && (p[0] & 0xE0) == ChipCmdWriteRegister)
        return writeChipRegisters(command);
    const int regType = p.size() < 3 ? 0 : regTypeOf(p[0], false);
    if (regType == 0 || !validWidth(p[1]))
        return {};
    const size_t width = p[1];
    if (p.size() < 3 + width)
        return {};
    uint32_t value = 0;
    // Most significant byte first: width 4 with bytes 12 34 56 78 gives 0x12345678.
    for (size_t i = 0; i < width; ++i)
        value = value << 8 | p[3 + i];
    targetChip.writeRegister(regType, p[2], value, int(width));
    return {};
}

// Payload [read code, width, address]; the value goes back least
// significant byte first. An unknown code or width gets no answer.
std::vector<SimReport> SimUsbAdapter::readRegister(const Command &command)
{
    const std::vector<uint8_t> &p = command.payload;
    const int regType = p.size() < 3 ? 0 : regTypeOf(p[0], true);
    if (regType == 0 || !validWidth(p[1]))
        return {};
    const int width = p[1];
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        // A stalled read leaves the chip unread and sends nothing back.
        if (registerAccessFails(unansweredReads, command.report))
            return {};
    }
    const uint32_t value = targetChip.readRegister(regType, p[2], width);

    SimReport answer(ReportLength, 0);
    answer[0] = ReportId;
    answer[1] = CmdReadRegister;
    answer[2] = command.sequence;
    answer[3] = StatusOk;
    answer[4] = uint8_t(width);
    // Least significant byte first: 0x12345678 goes out as 78 56 34 12 in bytes 5 to 8.
    for (int i = 0; i < width; ++i)
        answer[5 + i] = uint8_t(value >> (8 * i));
    return {answer};
}

void SimUsbAdapter::recordRfCommand(const Command &command)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    receivedRfCommands.push_back(command.report);
}

// Payload [0x20 | reg, count, data (count bytes)].
std::vector<SimReport> SimUsbAdapter::writeChipRegisters(const Command &command)
{
    const std::vector<uint8_t> &p = command.payload;
    if (p.size() < 2)
        return {};
    const uint8_t first = p[0] & 0x1F;
    // The count is clipped to the data bytes present.
    const size_t count = std::min<size_t>(p[1], p.size() - 2);
    for (size_t i = 0; i < count; ++i)
        targetChip.writeRegister(2, uint8_t(first + i), p[2 + i], 1);
    return {};
}

// Payload [0xFF, 0xFF, reg, upper bit, lower bit, value already in place].
std::vector<SimReport> SimUsbAdapter::writeBitField(const Command &command)
{
    recordRfCommand(command);
    const std::vector<uint8_t> &p = command.payload;
    // Needs all six bytes, with the upper bit at most 7 and the lower bit at most the upper.
    if (p.size() < 6 || p[3] > 7 || p[4] > p[3])
        return {};
    // Upper 5 and lower 2 give 0x3F & ~0x03 = 0x3C, bits 5 to 2.
    const uint8_t mask = uint8_t(((1u << (p[3] + 1)) - 1) & ~((1u << p[4]) - 1));
    // p[5] is already shifted into place and is not moved.
    targetChip.writeRegisterBits(2, p[2], mask, p[5]);
    return {};
}

std::vector<SimReport> SimUsbAdapter::setDataRate(const Command &command)
{
    recordRfCommand(command);
    if (command.payload.empty())
        return {};
    // Any nonzero first byte sets the DataRate2MBit bits, and zero clears them.
    const uint8_t value = command.payload[0] ? DataRate2MBit : 0;
    targetChip.writeRegisterBits(2, DataRateReg, DataRate2MBit, value);
    return {};
}

// Only a full start block [0xF1, 0xFF, mode, options, length, delay, times]
// starts the test.
std::vector<SimReport> SimUsbAdapter::startContinuousTest(const Command &command)
{
    recordRfCommand(command);
    const std::vector<uint8_t> &p = command.payload;
    // A short block or a wrong marker is still recorded but starts nothing.
    if (p.size() >= ContinuousStartLength && p[0] == ContinuousStartMarker)
        generator.start();
    return {};
}

// Stopping a test that is not running is harmless.
std::vector<SimReport> SimUsbAdapter::stopContinuousTest(const Command &command)
{
    recordRfCommand(command);
    generator.stop();
    return {};
}

SimPackageGenerator &SimUsbAdapter::packageGenerator()
{
    return generator;
}

std::chrono::microseconds SimUsbAdapter::answerDelay() const
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return answerLatency;
}

void SimUsbAdapter::setAnswerDelay(std::chrono::microseconds delay)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    answerLatency = delay;
}

void SimUsbAdapter::setStalledRegister(int regType, uint8_t addr)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    stalledRegister = {regType, addr};
}

// Register commands carry [access code, width, address, ...] after the header.
bool SimUsbAdapter::takesOutputReport(const SimReport &report)
{
    // Short reports and reports of another ID pass here, so onOutputReport can ignore them
    // instead.
    if (report.size() < HeaderLength + 3 || report[0] != ReportId)
        return true;
    std::lock_guard<std::mutex> lock(stateMutex);
    if (refusedCommands.count(report[1]))
        return false;
    // The stalled register fails reads and writes alike.
    if (registerAccessFails({stalledRegister}, report))
        return false;
    return !(report[1] == CmdWriteRegister && registerAccessFails(refusedWrites, report));
}

// Whether a register command names one of these registers.
bool SimUsbAdapter::registerAccessFails(const std::set<std::pair<int, uint8_t>> &failing, const SimReport &report) const
{
    // Reads bytes 1, 4 and 6. Callers make sure the report is long enough.
    const uint8_t cmd = report[1];
    if (cmd != CmdWriteRegister && cmd != CmdReadRegister)
        return false;
    const int regType = regTypeOf(report[HeaderLength], cmd == CmdReadRegister);
    const uint8_t addr = report[HeaderLength + 2];
    // Register type 0 never matches, so an undecodable code fails nothing.
    return regType != 0 && failing.count({regType, addr});
}

void SimUsbAdapter::refuseCommand(uint8_t cmd)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    refusedCommands.insert(cmd);
}

void SimUsbAdapter::refuseRegisterWrite(int regType, uint8_t addr)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    refusedWrites.insert({regType, addr});
}

void SimUsbAdapter::leaveRegisterReadUnanswered(int regType, uint8_t addr)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    unansweredReads.insert({regType, addr});
}

void SimUsbAdapter::ignoreCommand(uint8_t cmd)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    ignoredCommands.insert(cmd);
}

void SimUsbAdapter::unplugAfterPackages(int count)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    // Numbers are absolute: packageCount 10 with count 3 gives 14, so three more packages go out
    // and the fourth unplugs. A negative count unplugs at the next package.
    unplugAtPackage = packageCount + uint64_t(std::max(count, 0)) + 1;
}

void SimUsbAdapter::garblePackage(int n)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    // n is clamped to at least 1, so n = 1 garbles the very next package.
    garbledPackage = packageCount + uint64_t(std::max(n, 1));
}

void SimUsbAdapter::setUnplugHandler(std::function<void()> handler)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    unplugHandler = std::move(handler);
}

// Called from the generator's thread. The unplug runs without stateMutex, as a
// command arriving meanwhile takes it.
void SimUsbAdapter::sendPackage(const SimReport &report)
{
    SimReport sent = report;
    std::function<void()> unplug;
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        // Packages are numbered from 1, so a trigger value of 0 never matches.
        const uint64_t number = ++packageCount;
        if (number == unplugAtPackage) {
            // Clearing makes the unplug fire once. The garble needs no reset, because the numbers
            // only grow.
            unplugAtPackage = 0;
            unplug = unplugHandler;
        } else if (number == garbledPackage) {
            for (int i = 0; i < 2; ++i)
                sent[SimPackageGenerator::NumberOffset + i] = uint8_t(~sent[SimPackageGenerator::NumberOffset + i]);
        }
    }
    if (unplug) {
        // The package that triggers the unplug is never sent.
        unplug();
        return;
    }
    sendInputReport(sent);
}

void SimUsbAdapter::clearFaults()
{
    std::lock_guard<std::mutex> lock(stateMutex);
    refusedCommands.clear();
    ignoredCommands.clear();
    unplugAtPackage = 0;
    garbledPackage = 0;
    refusedWrites.clear();
    unansweredReads.clear();
    // Answer delay, unplug handler, counters and recorded RF commands are left as they are.
    stalledRegister = {};
}

// SPDX-License-Identifier: Apache-2.0
#include "SimSpiBridge.h"

#include "SimChip.h"

#include <algorithm>

namespace {
// Layout of read and write packets.
constexpr size_t OpOffset = 1;
// Packet byte 0 is the type and byte 1 the op. Bytes 2 to 4 hold a 24-bit address, least
// significant first. Byte 6 is the length, and write data starts at byte 7. Byte 5 is never read
// here.
constexpr size_t AddrOffset = 2;
constexpr size_t LenOffset = 6;
constexpr size_t DataOffset = 7;
// 64 - 7 = 57, so at most 57 data bytes fit in one write packet, and a longer announced length is
// clipped to that.
constexpr int MaxWriteData = SimSpiBridge::PacketLength - DataOffset;

uint32_t packetAddress(const SimSpiBridge::Packet &packet)
{
    // Little-endian assembly: address bytes 0x34, 0x12, 0x00 give 0x001234.
    return uint32_t(packet[AddrOffset]) | uint32_t(packet[AddrOffset + 1]) << 8
           | uint32_t(packet[AddrOffset + 2]) << 16;
}
} // namespace

SimSpiBridge::SimSpiBridge(SimChip &chip) : targetChip(chip)
{
    // onOutputReport looks the handler up by packet byte 0. A type with no entry here gets no
    // answer and no effect.
    addPacketHandler(PacketVersion, &SimSpiBridge::answerVersion);
    addPacketHandler(PacketPower, &SimSpiBridge::answerPower);
    addPacketHandler(PacketRead, &SimSpiBridge::readAccess);
    addPacketHandler(PacketWrite, &SimSpiBridge::writeAccess);
    addPacketHandler(PacketDownloadStart, &SimSpiBridge::startDownload);
    addPacketHandler(PacketDownloadData, &SimSpiBridge::acceptDownloadData);
    addPacketHandler(PacketDownloadFinish, &SimSpiBridge::finishDownload);
}

void SimSpiBridge::setFirmwareText(const std::string &text)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    firmwareText = text;
}

void SimSpiBridge::setPowerRefused(bool refused)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    powerRefused = refused;
}

uint8_t SimSpiBridge::bridgeReg(uint8_t addr) const
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return regs[addr];
}

void SimSpiBridge::setBridgeReg(uint8_t addr, uint8_t value)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    regs[addr] = value;
}

void SimSpiBridge::setMbistFails(bool fails)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    mbistFails = fails;
}

void SimSpiBridge::setCrcAnswer(uint8_t status, uint8_t flags)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    crcAnswerSet = true;
    crcStatus = status;
    crcFlags = flags;
}

uint8_t SimSpiBridge::powerState() const
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return lastPowerState;
}

int SimSpiBridge::downloadStarts() const
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return downloadStartCount;
}

int SimSpiBridge::downloadFinishes() const
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return downloadFinishCount;
}

void SimSpiBridge::injectFault(Fault fault, int atReport)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    // Stores an absolute report number. With reportCount 10 and atReport 2, the fault hits report
    // 12. A negative atReport is clamped to 0, meaning the very next report.
    faultAtReport[fault] = reportCount + std::max(atReport, 0);
}

void SimSpiBridge::failPageWriteAt(int word)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    // Also absolute: takesOutputReport compares memoryWriteCount with this before incrementing it,
    // so word 0 is the next memory write packet.
    failingMemoryWrite = memoryWriteCount + std::max(word, 0);
}

void SimSpiBridge::clearFaults()
{
    std::lock_guard<std::mutex> lock(stateMutex);
    faultAtReport.clear();
    // Only fault settings are reset. The CRC answer, MBIST result, answer delay, unplug handler
    // and all counters keep their values.
    failingMemoryWrite = -1;
    powerRefused = false;
}

int SimSpiBridge::reportsReceived() const
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return reportCount;
}

void SimSpiBridge::setAnswerDelay(std::chrono::microseconds delay)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    answerLatency = delay;
}

std::chrono::microseconds SimSpiBridge::answerDelay() const
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return answerLatency;
}

void SimSpiBridge::setUnplugHandler(std::function<void()> handler)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    unplugHandler = std::move(handler);
}

// Caller holds stateMutex.
bool SimSpiBridge::faultActive(Fault fault, int report) const
{
    const auto it = faultAtReport.find(fault);
    if (it == faultAtReport.end())
        return false;
    // Unplug and WriteFails strike only report k itself. The other faults hold for every report
    // from k on, so NoAnswer at 5 silences 5, 6, 7 and so on.
    const bool once = fault == Fault::Unplug || fault == Fault::WriteFails;
    return once ? report == it->second : report >= it->second;
}

bool SimSpiBridge::isMemoryWrite(const SimReport &report)
{
    // report[0] is the ID byte, so report[1] is the packet type and report[2] the op.
    return report.size() > 1 + OpOffset && report[1] == PacketWrite && report[1 + OpOffset] == SimChip::OpMemoryWrite;
}

// Refused reports never reach onOutputReport, so they are counted here.
bool SimSpiBridge::takesOutputReport(const SimReport &report)
{
    // The handler is copied under the lock and called only after the lock is released, since
    // stateMutex is not recursive and a handler reaching back into the bridge would block on it.
    std::function<void()> unplug;
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        // This is the number the report would get. Accepted reports are counted by onOutputReport,
        // and refused ones are counted below, so each report is numbered once.
        const int index = reportCount;
        bool refuse = faultActive(Fault::WriteFails, index);
        if (isMemoryWrite(report)) {
            refuse = refuse || memoryWriteCount == failingMemoryWrite;
            // Counted whether the write is refused or not, so failPageWriteAt counts attempts, not
            // successes.
            ++memoryWriteCount;
        }
        if (faultActive(Fault::Unplug, index)) {
            refuse = true;
            unplug = unplugHandler;
        }
        if (!refuse)
            return true;
        ++reportCount;
    }
    if (unplug)
        unplug();
    return false;
}

uint16_t SimSpiBridge::vendorId() const
{
    return VendorId;
}
uint16_t SimSpiBridge::productId() const
{
    return ProductId;
}
std::string SimSpiBridge::name() const
{
    return "spi-bridge";
}
uint16_t SimSpiBridge::inputReportLength() const
{
    return PacketLength + 1;
}
uint16_t SimSpiBridge::outputReportLength() const
{
    return PacketLength + 1;
}
bool SimSpiBridge::numberedReports() const
{
    return false;
}

// Vendor page, no report ID, 64 data bytes each way.
std::vector<uint8_t> SimSpiBridge::reportDescriptor() const
{
    return {
        0x06, 0x00,         0xFF, // Usage Page (vendor 0xFF00)
        0x09, 0x01,               // Usage (1)
        0xA1, 0x01,               // Collection (Application)
        0x15, 0x00,               //   Logical Minimum (0)
        0x26, 0xFF,         0x00, //   Logical Maximum (255)
        0x75, 0x08,               //   Report Size (8)
        0x95, PacketLength,       //   Report Count (64)
        0x09, 0x02,               //   Usage (2)
        0x81, 0x02,               //   Input (Data, Variable, Absolute)
        0x95, PacketLength,       //   Report Count (64)
        0x09, 0x03,               //   Usage (3)
        0x91, 0x02,               //   Output (Data, Variable, Absolute)
        0xC0,                     // End Collection
    };
}

// Packets of an unknown type are not answered.
std::vector<SimReport> SimSpiBridge::onOutputReport(const SimReport &report)
{
    // Byte 0 must be 0, since the bridge numbers no reports. A one-byte report carries no packet.
    if (report.size() < 2 || report[0] != 0)
        return {};
    Packet packet{};
    // A short report leaves the rest of the packet zero, and bytes past the 64-byte packet are
    // dropped.
    std::copy_n(report.begin() + 1, std::min<size_t>(PacketLength, report.size() - 1), packet.begin());

    PacketHandler handler = nullptr;
    int index = 0;
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        // The index is taken before the handler runs, so answerPower can find this report's number
        // as reportCount - 1.
        index = reportCount++;
        auto it = packetHandlers.find(packet[0]);
        if (it != packetHandlers.end())
            handler = it->second;
    }
    // The handler runs without stateMutex, because each handler takes it itself and locking here
    // would deadlock.
    std::vector<SimReport> answers = handler ? (this->*handler)(packet) : std::vector<SimReport>{};

    std::lock_guard<std::mutex> lock(stateMutex);
    // Faults are applied after the handler, so a report under NoAnswer still reaches the chip and
    // only its answer is lost.
    if (faultActive(Fault::NoAnswer, index))
        return {};
    if (faultActive(Fault::WrongAnswer, index)) {
        for (SimReport &answer : answers) {
            // Bytes 1 and 2 of each answer report are the first two packet bytes, since byte 0 is
            // the ID.
            for (size_t i = 1; i < 3 && i < answer.size(); ++i)
                answer[i] = uint8_t(~answer[i]);
        }
    }
    return answers;
}

void SimSpiBridge::addPacketHandler(uint8_t type, PacketHandler handler)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    packetHandlers[type] = handler;
}

SimReport SimSpiBridge::answerReport(const Packet &answer)
{
    // The report is 65 bytes, with byte 0 left 0 as the missing report ID.
    SimReport report(PacketLength + 1, 0);
    std::copy(answer.begin(), answer.end(), report.begin() + 1);
    return report;
}

// The text is NUL-terminated within the packet.
std::vector<SimReport> SimSpiBridge::answerVersion(const Packet &)
{
    Packet answer{};
    std::lock_guard<std::mutex> lock(stateMutex);
    // Clipping to 63 keeps at least the last packet byte zero, so the terminator is always
    // present.
    const size_t length = std::min<size_t>(firmwareText.size(), PacketLength - 1);
    std::copy_n(firmwareText.begin(), length, answer.begin());
    return {answerReport(answer)};
}

std::vector<SimReport> SimSpiBridge::answerPower(const Packet &packet)
{
    constexpr uint8_t StatePacket = 0;
    Packet answer{};
    std::lock_guard<std::mutex> lock(stateMutex);
    // onOutputReport has already incremented reportCount, so reportCount - 1 is this packet's own
    // index.
    const bool refused = powerRefused || faultActive(Fault::PowerRefused, reportCount - 1);
    answer[0] = refused ? PowerRefused : PowerAccepted;
    // The state is stored only when the packet is accepted and byte 1 marks it as a state packet.
    if (!refused && packet[1] == StatePacket)
        lastPowerState = packet[2];
    return {answerReport(answer)};
}

std::vector<SimReport> SimSpiBridge::readAccess(const Packet &packet)
{
    const uint8_t op = packet[OpOffset];
    const uint32_t addr = packetAddress(packet);
    const int len = std::min<int>(packet[LenOffset], PacketLength);
    Packet answer{};
    std::unique_lock<std::mutex> lock(stateMutex);
    if (op == OpBridgeRegRead) {
        for (int i = 0; i < len; ++i)
            answer[i] = regs[uint8_t(addr + i)];
    } else if (op == SimChip::OpMemoryRead && inDownloadMode()) {
        // Only bridge state needs the lock, and it is released before the chip is called.
        lock.unlock();
        targetChip.readOtp(addr, answer.data(), len);
    } else {
        lock.unlock();
        targetChip.spiRead(op, addr, answer.data(), len);
    }
    return {answerReport(answer)};
}

std::vector<SimReport> SimSpiBridge::writeAccess(const Packet &packet)
{
    const uint8_t op = packet[OpOffset];
    const uint32_t addr = packetAddress(packet);
    const int len = std::min<int>(packet[LenOffset], MaxWriteData);
    const uint8_t *data = packet.data() + DataOffset;
    std::unique_lock<std::mutex> lock(stateMutex);
    if (op == OpBridgeRegWrite) {
        writeBridgeRegs(addr, data, len);
    } else if (op == SimChip::OpMemoryWrite && inDownloadMode()) {
        // The key registers are read while still locked, and the chip is then called without the
        // lock.
        const bool enabled = otpEnabled();
        lock.unlock();
        // Without the enable the write goes nowhere; the chip records
        // nothing either, as no cell was touched.
        if (enabled)
            targetChip.programOtp(addr, data, len);
    } else {
        lock.unlock();
        targetChip.spiWrite(op, addr, data, len);
    }
    return {};
}

// Requests written to register 0 are carried out at once; the answer
// replaces the request.
void SimSpiBridge::writeBridgeRegs(uint32_t addr, const uint8_t *data, int len)
{
    constexpr uint8_t CrcRequest = 0x02;
    constexpr uint8_t MbistRequest = 0x01;
    for (int i = 0; i < len; ++i) {
        // The register index wraps at 256, as in readAccess.
        const uint8_t reg = uint8_t(addr + i);
        regs[reg] = data[i];
        // Only register 0 triggers requests. Other values written to it stay there as written.
        if (reg != StatusReg)
            continue;
        if (data[i] == CrcRequest) {
            // If setCrcAnswer was called, its values win. Otherwise the chip's own CRC status
            // lands in register 0 and its flags in register 12, overwriting the 0x02 request.
            regs[StatusReg] = crcAnswerSet ? crcStatus : targetChip.otpCrcStatus();
            regs[AllValueReg] = crcAnswerSet ? crcFlags : targetChip.otpAllValueFlags();
        } else if (data[i] == MbistRequest) {
            regs[StatusReg] = mbistFails ? MbistDoneFail : MbistDonePass;
        }
    }
}

bool SimSpiBridge::inDownloadMode() const
{
    // Reads regs without locking, so the caller must hold stateMutex.
    return regs[WorkModeReg] == WorkModeDownload;
}

bool SimSpiBridge::otpEnabled() const
{
    return regs[OtpKeyReg1] == 0xA5 && regs[OtpKeyReg2] == 0xC3;
}

// Start: [0x0C, length 4 bytes least significant first, block size 2 bytes
// and a word, most significant first]. Taken without answer.
std::vector<SimReport> SimSpiBridge::startDownload(const Packet &packet)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    // Bytes 1 to 4 give the length, least significant first. The block size fields after them are
    // not read.
    downloadLength =
        uint32_t(packet[1]) | uint32_t(packet[2]) << 8 | uint32_t(packet[3]) << 16 | uint32_t(packet[4]) << 24;
    downloadOffset = 0;
    downloadArmed = true;
    ++downloadStartCount;
    return {};
}

// The report is zero-padded, so only the announced length tells how many
// of its 63 bytes are data. Data without a start goes nowhere.
std::vector<SimReport> SimSpiBridge::acceptDownloadData(const Packet &packet)
{
    constexpr uint32_t BlockData = PacketLength - 1;
    uint32_t offset = 0;
    uint32_t count = 0;
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        // Data sent with no start in effect, or after the announced length is used up, is dropped
        // silently.
        if (!downloadArmed || downloadOffset >= downloadLength)
            return {};
        offset = downloadOffset;
        // With length 100, the first block writes 63 bytes at 0, the second writes 37 at 63, and a
        // third is dropped.
        count = std::min(BlockData, downloadLength - offset);
        downloadOffset += count;
    }
    // Data starts at packet byte 1. It goes through the ordinary memory write whatever the work
    // mode register holds.
    targetChip.spiWrite(SimChip::OpMemoryWrite, offset, packet.data() + 1, int(count));
    return {};
}

// The finish report is answered by an echo of its type with status 0.
std::vector<SimReport> SimSpiBridge::finishDownload(const Packet &packet)
{
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        // Disarming makes later data packets ignored until the next start. A finish without a
        // start is still answered.
        downloadArmed = false;
        ++downloadFinishCount;
    }
    Packet answer{};
    answer[0] = packet[0];
    return {answerReport(answer)};
}

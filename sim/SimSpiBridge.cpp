#include "SimSpiBridge.h"

#include "SimChip.h"

#include <algorithm>

namespace {
// Layout of read and write packets.
constexpr size_t OpOffset = 1;
constexpr size_t AddrOffset = 2;
constexpr size_t LenOffset = 6;
constexpr size_t DataOffset = 7;
constexpr int MaxWriteData = SimSpiBridge::PacketLength - DataOffset;

uint32_t packetAddress(const SimSpiBridge::Packet &packet)
{
    return uint32_t(packet[AddrOffset]) | uint32_t(packet[AddrOffset + 1]) << 8
            | uint32_t(packet[AddrOffset + 2]) << 16;
}
} // namespace

SimSpiBridge::SimSpiBridge(SimChip &chip)
    : m_chip(chip)
{
    addPacketHandler(PacketVersion, &SimSpiBridge::answerVersion);
    addPacketHandler(PacketPower, &SimSpiBridge::answerPower);
    addPacketHandler(PacketRead, &SimSpiBridge::readAccess);
    addPacketHandler(PacketWrite, &SimSpiBridge::writeAccess);
    addPacketHandler(PacketDownloadStart, &SimSpiBridge::acceptDownloadReport);
    addPacketHandler(PacketDownloadData, &SimSpiBridge::acceptDownloadReport);
    addPacketHandler(PacketDownloadFinish, &SimSpiBridge::finishDownload);
}

void SimSpiBridge::setFirmwareText(const std::string &text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_firmwareText = text;
}

void SimSpiBridge::setPowerRefused(bool refused)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_powerRefused = refused;
}

uint8_t SimSpiBridge::bridgeReg(uint8_t addr) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_regs[addr];
}

void SimSpiBridge::setBridgeReg(uint8_t addr, uint8_t value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_regs[addr] = value;
}

uint16_t SimSpiBridge::vendorId() const { return VendorId; }
uint16_t SimSpiBridge::productId() const { return ProductId; }
std::string SimSpiBridge::name() const { return "spi-bridge"; }
uint16_t SimSpiBridge::inputReportLength() const { return PacketLength + 1; }
uint16_t SimSpiBridge::outputReportLength() const { return PacketLength + 1; }
bool SimSpiBridge::numberedReports() const { return false; }

// Vendor page, no report ID, 64 data bytes each way.
std::vector<uint8_t> SimSpiBridge::reportDescriptor() const
{
    return {
        0x06, 0x00, 0xFF,   // Usage Page (vendor 0xFF00)
        0x09, 0x01,         // Usage (1)
        0xA1, 0x01,         // Collection (Application)
        0x15, 0x00,         //   Logical Minimum (0)
        0x26, 0xFF, 0x00,   //   Logical Maximum (255)
        0x75, 0x08,         //   Report Size (8)
        0x95, PacketLength, //   Report Count (64)
        0x09, 0x02,         //   Usage (2)
        0x81, 0x02,         //   Input (Data, Variable, Absolute)
        0x95, PacketLength, //   Report Count (64)
        0x09, 0x03,         //   Usage (3)
        0x91, 0x02,         //   Output (Data, Variable, Absolute)
        0xC0,               // End Collection
    };
}

// Packets of an unknown type are not answered.
std::vector<SimReport> SimSpiBridge::onOutputReport(const SimReport &report)
{
    if (report.size() < 2 || report[0] != 0)
        return {};
    Packet packet{};
    std::copy_n(report.begin() + 1, std::min<size_t>(PacketLength, report.size() - 1), packet.begin());

    PacketHandler handler = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_handlers.find(packet[0]);
        if (it != m_handlers.end())
            handler = it->second;
    }
    return handler ? (this->*handler)(packet) : std::vector<SimReport>{};
}

void SimSpiBridge::addPacketHandler(uint8_t type, PacketHandler handler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_handlers[type] = handler;
}

SimReport SimSpiBridge::answerReport(const Packet &answer)
{
    SimReport report(PacketLength + 1, 0);
    std::copy(answer.begin(), answer.end(), report.begin() + 1);
    return report;
}

// The text is NUL-terminated within the packet.
std::vector<SimReport> SimSpiBridge::answerVersion(const Packet &)
{
    Packet answer{};
    std::lock_guard<std::mutex> lock(m_mutex);
    const size_t length = std::min<size_t>(m_firmwareText.size(), PacketLength - 1);
    std::copy_n(m_firmwareText.begin(), length, answer.begin());
    return {answerReport(answer)};
}

std::vector<SimReport> SimSpiBridge::answerPower(const Packet &)
{
    Packet answer{};
    std::lock_guard<std::mutex> lock(m_mutex);
    answer[0] = m_powerRefused ? PowerRefused : PowerAccepted;
    return {answerReport(answer)};
}

std::vector<SimReport> SimSpiBridge::readAccess(const Packet &packet)
{
    const uint8_t op = packet[OpOffset];
    const uint32_t addr = packetAddress(packet);
    const int len = std::min<int>(packet[LenOffset], PacketLength);
    Packet answer{};
    if (op == OpBridgeRegRead) {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (int i = 0; i < len; ++i)
            answer[i] = m_regs[uint8_t(addr + i)];
    } else {
        m_chip.spiRead(op, addr, answer.data(), len);
    }
    return {answerReport(answer)};
}

std::vector<SimReport> SimSpiBridge::writeAccess(const Packet &packet)
{
    const uint8_t op = packet[OpOffset];
    const uint32_t addr = packetAddress(packet);
    const int len = std::min<int>(packet[LenOffset], MaxWriteData);
    const uint8_t *data = packet.data() + DataOffset;
    if (op == OpBridgeRegWrite) {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (int i = 0; i < len; ++i)
            m_regs[uint8_t(addr + i)] = data[i];
    } else {
        m_chip.spiWrite(op, addr, data, len);
    }
    return {};
}

// Download start and data reports are taken without answer.
std::vector<SimReport> SimSpiBridge::acceptDownloadReport(const Packet &)
{
    return {};
}

// The finish report is answered by an echo of its type with status 0.
std::vector<SimReport> SimSpiBridge::finishDownload(const Packet &packet)
{
    Packet answer{};
    answer[0] = packet[0];
    return {answerReport(answer)};
}

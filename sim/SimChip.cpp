// SPDX-License-Identifier: Apache-2.0
#include "SimChip.h"

#include <algorithm>

namespace {
constexpr uint8_t ChipIdHighReg = 0xFE;
constexpr uint8_t ChipIdLowReg = 0xFF;
constexpr uint32_t DigPacketBase = 0x800;
constexpr uint32_t DigRegOffset = 0x80;
} // namespace

SimChip::SimChip() : m_memory(MemorySize, 0xFF), m_otp(OtpSize, 0xFF)
{
    setChipId(DefaultChipId);
    addSpiWriteOp(OpSfrWrite, &SimChip::writeSfr);
    addSpiReadOp(OpSfrRead, &SimChip::readSfr);
    addSpiWriteOp(OpDigWrite, &SimChip::writeDig);
    addSpiReadOp(OpDigRead, &SimChip::readDig);
    addSpiWriteOp(OpMemoryWrite, &SimChip::programMemory);
    addSpiReadOp(OpMemoryRead, &SimChip::readMemory);
    addSpiWriteOp(OpMemoryErase, &SimChip::eraseFromSpi);
}

SimChip::~SimChip() = default;

void SimChip::setChipId(uint16_t id)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_sfr[ChipIdHighReg] = uint8_t(id >> 8);
    m_sfr[ChipIdLowReg] = uint8_t(id);
}

void SimChip::setDetached(bool detached)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_detached = detached;
}

bool SimChip::isDetached() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_detached;
}

uint8_t SimChip::reg8(int regType, uint8_t addr) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    switch (regType) {
    case 1: return m_sfr[addr];
    case 2: return m_dig[addr];
    case 3: return uint8_t(m_ana[addr]);
    default: return 0;
    }
}

void SimChip::setReg8(int regType, uint8_t addr, uint8_t value)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    switch (regType) {
    case 1: m_sfr[addr] = value; break;
    case 2: m_dig[addr] = value; break;
    case 3: m_ana[addr] = (m_ana[addr] & 0xFFFFFF00u) | value; break;
    default: break;
    }
}

uint32_t SimChip::reg32(uint8_t addr) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_ana[addr];
}

void SimChip::setReg32(uint8_t addr, uint32_t value)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_ana[addr] = value;
}

// The 8-bit spaces keep the low byte of a 32-bit access; a byte access to
// an ana register touches only its low byte.
void SimChip::writeRegister(int regType, uint8_t addr, uint32_t value, int width)
{
    if ((width != 1 && width != 4) || isDetached())
        return;
    if (regType == 3 && width == 4) {
        setReg32(addr, value);
    } else if (regType == 2) {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        storeDig(addr, uint8_t(value));
    } else {
        setReg8(regType, addr, uint8_t(value));
    }
}

uint32_t SimChip::readRegister(int regType, uint8_t addr, int width) const
{
    if (width != 1 && width != 4)
        return 0;
    if (isDetached())
        return width == 4 ? 0xFFFFFFFFu : 0xFFu;
    if (regType == 3 && width == 4)
        return reg32(addr);
    return reg8(regType, addr);
}

void SimChip::spiWrite(uint8_t op, uint32_t addr, const uint8_t *data, int len)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_detached)
        return;
    auto it = m_spiWriteOps.find(op);
    // Some operations carry no data (erase); handlers loop over len.
    if (it != m_spiWriteOps.end() && data && len >= 0)
        (this->*(it->second))(addr, data, len);
}

void SimChip::spiRead(uint8_t op, uint32_t addr, uint8_t *out, int len)
{
    if (!out || len <= 0)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    std::fill(out, out + len, m_detached ? 0xFF : 0);
    if (m_detached)
        return;
    auto it = m_spiReadOps.find(op);
    if (it != m_spiReadOps.end())
        (this->*(it->second))(addr, out, len);
}

std::vector<uint8_t> SimChip::memory(uint32_t addr, uint32_t len) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (addr >= MemorySize)
        return {};
    const uint32_t end = std::min<uint64_t>(uint64_t(addr) + len, MemorySize);
    return std::vector<uint8_t>(m_memory.begin() + addr, m_memory.begin() + end);
}

void SimChip::eraseMemory()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    std::fill(m_memory.begin(), m_memory.end(), 0xFF);
}

void SimChip::addSpiWriteOp(uint8_t op, SpiWriteOp handler)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_spiWriteOps[op] = handler;
}

void SimChip::addSpiReadOp(uint8_t op, SpiReadOp handler)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_spiReadOps[op] = handler;
}

// Multi-byte register accesses step through consecutive registers.
void SimChip::writeSfr(uint32_t addr, const uint8_t *data, int len)
{
    for (int i = 0; i < len; ++i)
        m_sfr[uint8_t(addr + i)] = data[i];
}

void SimChip::readSfr(uint32_t addr, uint8_t *out, int len)
{
    for (int i = 0; i < len; ++i)
        out[i] = m_sfr[uint8_t(addr + i)];
}

void SimChip::writeDig(uint32_t addr, const uint8_t *data, int len)
{
    uint8_t reg = 0;
    if (!digPacketAddress(addr, &reg))
        return;
    for (int i = 0; i < len; ++i)
        writeDigFromSpi(uint8_t(reg + i), data[i]);
}

void SimChip::readDig(uint32_t addr, uint8_t *out, int len)
{
    uint8_t reg = 0;
    if (!digPacketAddress(addr, &reg))
        return;
    for (int i = 0; i < len; ++i)
        out[i] = m_dig[uint8_t(reg + i)];
}

// Packet address 0x800 + k names dig register (k + 0x80) & 0xFF.
bool SimChip::digPacketAddress(uint32_t addr, uint8_t *reg)
{
    if (addr < DigPacketBase || addr > DigPacketBase + 0xFF)
        return false;
    *reg = uint8_t(addr - DigPacketBase + DigRegOffset);
    return true;
}

void SimChip::writeDigFromSpi(uint8_t reg, uint8_t value)
{
    storeDig(reg, value);
    if (reg != LatchStoreReg)
        return;
    const uint32_t latched = uint32_t(m_dig[LatchFirstReg]) | uint32_t(m_dig[LatchFirstReg + 1]) << 8
                             | uint32_t(m_dig[LatchFirstReg + 2]) << 16 | uint32_t(m_dig[LatchFirstReg + 3]) << 24;
    m_ana[value] = latched;
}

void SimChip::programMemory(uint32_t addr, const uint8_t *data, int len)
{
    for (int i = 0; i < len && addr + uint32_t(i) < MemorySize; ++i)
        m_memory[addr + i] &= data[i];
}

void SimChip::readMemory(uint32_t addr, uint8_t *out, int len)
{
    for (int i = 0; i < len && addr + uint32_t(i) < MemorySize; ++i)
        out[i] = m_memory[addr + i];
}

void SimChip::setKmodMeasurement(uint8_t high, uint8_t low)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_kmodHigh = high;
    m_kmodLow = low;
}

void SimChip::setBerCounts(uint32_t total, uint32_t errors)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_berTotal = total;
    m_berErrors = errors;
}

void SimChip::writeRegisterBits(int regType, uint8_t addr, uint8_t mask, uint8_t value)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_detached)
        return;
    const uint8_t merged = uint8_t((reg8(regType, addr) & ~mask) | (value & mask));
    if (regType == 2)
        storeDig(addr, merged);
    else
        setReg8(regType, addr, merged);
}

// Caller holds m_mutex.
void SimChip::storeDig(uint8_t reg, uint8_t value)
{
    const uint8_t before = m_dig[reg];
    m_dig[reg] = value;
    const auto rose = [&](uint8_t bit) { return !(before & bit) && (value & bit); };
    if (reg == KmodTriggerReg && rose(0x01)) {
        m_dig[KmodCountHighReg] = m_kmodHigh;
        m_dig[KmodCountLowReg] = m_kmodLow;
    }
    if (reg == BerControlReg && rose(0x20))
        storeBerCounters(0, 0);
    if (reg == BerControlReg && rose(0x40))
        storeBerCounters(m_berTotal, m_berErrors);
}

void SimChip::storeBerCounters(uint32_t total, uint32_t errors)
{
    for (int i = 0; i < 4; ++i) {
        m_dig[BerTotalReg + i] = uint8_t(total >> (8 * i));
        m_dig[BerErrorReg + i] = uint8_t(errors >> (8 * i));
    }
}

void SimChip::eraseFromSpi(uint32_t, const uint8_t *, int)
{
    std::fill(m_memory.begin(), m_memory.end(), 0xFF);
}

bool SimChip::programOtp(uint32_t addr, const uint8_t *wireData, int len)
{
    if (!wireData || len <= 0)
        return false;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    std::vector<uint8_t> stored(wireData, wireData + len);
    std::reverse(stored.begin(), stored.end());
    bool possible = true;
    for (int i = 0; i < len && possible; ++i) {
        const uint64_t cell = uint64_t(addr) + i;
        if (cell >= OtpSize)
            possible = stored[i] == 0xFF;
        else
            possible = (m_otp[cell] & stored[i]) == stored[i];
    }
    if (!possible) {
        m_refusedOtpWrites.push_back(addr);
        return false;
    }
    for (int i = 0; i < len && uint64_t(addr) + i < OtpSize; ++i)
        m_otp[addr + i] = stored[i];
    return true;
}

void SimChip::readOtp(uint32_t addr, uint8_t *out, int len) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (int i = 0; i < len; ++i)
        out[i] = uint64_t(addr) + i < OtpSize ? m_otp[addr + i] : 0xFF;
}

std::vector<uint8_t> SimChip::otp(uint32_t addr, uint32_t len) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (addr >= OtpSize)
        return {};
    const uint32_t end = std::min<uint64_t>(uint64_t(addr) + len, OtpSize);
    return std::vector<uint8_t>(m_otp.begin() + addr, m_otp.begin() + end);
}

void SimChip::setOtp(uint32_t addr, const std::vector<uint8_t> &bytes)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (size_t i = 0; i < bytes.size() && addr + i < OtpSize; ++i)
        m_otp[addr + i] = bytes[i];
}

void SimChip::setOtpWrittenBefore(const std::vector<uint8_t> &image, bool goodCrc)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    setOtp(0, image);
    uint32_t crc = crc32Mpeg2(m_otp.data(), OtpCrcCoverage);
    if (!goodCrc)
        crc ^= 1;
    setOtp(OtpCrcAddress, {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)});
}

std::vector<uint32_t> SimChip::refusedOtpWrites() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_refusedOtpWrites;
}

uint32_t SimChip::storedOtpCrc() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    uint32_t crc = 0;
    for (uint32_t i = 0; i < 4; ++i)
        crc = crc << 8 | m_otp[OtpCrcAddress + i];
    return crc;
}

uint8_t SimChip::otpCrcStatus() const
{
    constexpr uint8_t Done = 0x04;
    constexpr uint8_t Pass = 0x08;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const bool match = crc32Mpeg2(m_otp.data(), OtpCrcCoverage) == storedOtpCrc();
    return Done | (match ? Pass : 0);
}

uint8_t SimChip::otpAllValueFlags() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const auto all = [this](uint8_t value) {
        return std::all_of(m_otp.begin(), m_otp.end(), [value](uint8_t b) { return b == value; });
    };
    return (all(0xAA) ? 0x01 : 0) | (all(0x55) ? 0x02 : 0) | (all(0x00) ? 0x04 : 0) | (all(0xFF) ? 0x08 : 0);
}

// Table-driven, unlike the host's bit-by-bit routine, so that the two check
// each other.
uint32_t SimChip::crc32Mpeg2(const uint8_t *data, size_t len)
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < len; ++i)
        crc = (crc << 8) ^ table[(crc >> 24) ^ data[i]];
    return crc;
}

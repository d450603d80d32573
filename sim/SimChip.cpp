// SPDX-License-Identifier: Apache-2.0
#include "SimChip.h"

#include <algorithm>

namespace {
constexpr uint8_t ChipIdHighReg = 0xFE;
constexpr uint8_t ChipIdLowReg = 0xFF;
// SPI dig packet addresses run from 0x800 to 0x8FF and map onto dig registers starting at 0x80 and
// wrapping: 0x800 names 0x80, 0x87F names 0xFF, 0x880 names 0x00 and 0x8BC names 0x3C.
constexpr uint32_t DigPacketBase = 0x800;
constexpr uint32_t DigRegOffset = 0x80;
} // namespace

// Both memories start blank at 0xFF, because programming can only clear bits.
SimChip::SimChip() : memoryCells(MemorySize, 0xFF), otpCells(OtpSize, 0xFF)
{
    setChipId(DefaultChipId);
    // spiWrite and spiRead look the operation byte up in these maps. A write with an unregistered
    // byte is ignored, and a read with one returns its zero prefill.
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
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    // setChipId splits the id across the two sfr registers, high byte first: the default 0x2480
    // puts 0x24 at 0xFE and 0x80 at 0xFF.
    sfr[ChipIdHighReg] = uint8_t(id >> 8);
    sfr[ChipIdLowReg] = uint8_t(id);
}

void SimChip::setDetached(bool detached)
{
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    chipDetached = detached;
}

bool SimChip::isDetached() const
{
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    return chipDetached;
}

uint8_t SimChip::reg8(int regType, uint8_t addr) const
{
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    switch (regType) {
    // A byte read of an ana register (type 3) returns only its low byte. Unknown register types
    // read 0.
    case 1: return sfr[addr];
    case 2: return dig[addr];
    case 3: return uint8_t(ana[addr]);
    default: return 0;
    }
}

void SimChip::setReg8(int regType, uint8_t addr, uint8_t value)
{
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    switch (regType) {
    case 1: sfr[addr] = value; break;
    case 2: dig[addr] = value; break;
    // A byte write keeps the upper 24 bits: ana 0x12345678 written with 0xAB becomes 0x123456AB.
    case 3: ana[addr] = (ana[addr] & 0xFFFFFF00u) | value; break;
    default: break;
    }
}

uint32_t SimChip::reg32(uint8_t addr) const
{
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    return ana[addr];
}

void SimChip::setReg32(uint8_t addr, uint32_t value)
{
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    ana[addr] = value;
}

// The 8-bit spaces keep the low byte of a 32-bit access; a byte access to
// an ana register touches only its low byte.
void SimChip::writeRegister(int regType, uint8_t addr, uint32_t value, int width)
{
    if ((width != 1 && width != 4) || isDetached())
        return;
    // Widths other than 1 or 4 are ignored. Only an ana access of width 4 uses the full value;
    // every other access keeps the low byte.
    if (regType == 3 && width == 4) {
        setReg32(addr, value);
    } else if (regType == 2) {
        // Dig writes go through storeDig so that the KMOD and BER triggers fire; setReg8 would
        // store the byte plainly. The lock is taken here because storeDig expects its caller to
        // hold it. This path never runs the SPI latch.
        std::lock_guard<std::recursive_mutex> lock(stateMutex);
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
    // The lock stays held while the handler runs, so writeDig and the storeDig behind it run under
    // stateMutex as they require.
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    if (chipDetached)
        return;
    auto it = spiWriteOps.find(op);
    // Some operations carry no data (erase); handlers loop over len.
    if (it != spiWriteOps.end() && data && len >= 0)
        (this->*(it->second))(addr, data, len);
}

void SimChip::spiRead(uint8_t op, uint32_t addr, uint8_t *out, int len)
{
    if (!out || len <= 0)
        return;
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    // The buffer is prefilled with all ones on a detached chip and with zeros otherwise. Bytes a
    // handler leaves untouched therefore read 0: those past MemorySize, or every byte for an
    // out-of-range dig address.
    std::fill(out, out + len, chipDetached ? 0xFF : 0);
    if (chipDetached)
        return;
    auto it = spiReadOps.find(op);
    if (it != spiReadOps.end())
        (this->*(it->second))(addr, out, len);
}

std::vector<uint8_t> SimChip::memory(uint32_t addr, uint32_t len) const
{
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    if (addr >= MemorySize)
        return {};
    // The sum is taken in 64 bits so that it cannot wrap, and the end is clamped: addr 0x1FFF0
    // with len 0x100 yields only the last 16 bytes.
    const uint32_t end = std::min<uint64_t>(uint64_t(addr) + len, MemorySize);
    return std::vector<uint8_t>(memoryCells.begin() + addr, memoryCells.begin() + end);
}

void SimChip::eraseMemory()
{
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    std::fill(memoryCells.begin(), memoryCells.end(), 0xFF);
}

void SimChip::addSpiWriteOp(uint8_t op, SpiWriteOp handler)
{
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    spiWriteOps[op] = handler;
}

void SimChip::addSpiReadOp(uint8_t op, SpiReadOp handler)
{
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    spiReadOps[op] = handler;
}

// Multi-byte register accesses step through consecutive registers.
void SimChip::writeSfr(uint32_t addr, const uint8_t *data, int len)
{
    // The uint8_t cast wraps the address, so addr 0xFE with len 3 touches 0xFE, 0xFF and then
    // 0x00.
    for (int i = 0; i < len; ++i)
        sfr[uint8_t(addr + i)] = data[i];
}

void SimChip::readSfr(uint32_t addr, uint8_t *out, int len)
{
    for (int i = 0; i < len; ++i)
        out[i] = sfr[uint8_t(addr + i)];
}

void SimChip::writeDig(uint32_t addr, const uint8_t *data, int len)
{
    uint8_t reg = 0;
    // A packet address outside 0x800..0x8FF drops the whole write.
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
        out[i] = dig[uint8_t(reg + i)];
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
    // Only a write to LatchStoreReg stores the latch, and the written byte picks the ana register.
    // With 0x78, 0x56, 0x34, 0x12 in 0x38..0x3B, writing 0x10 to 0x3C puts 0x12345678 into ana
    // 0x10. The 0x3C write itself is still stored and checked for triggers first.
    if (reg != LatchStoreReg)
        return;
    const uint32_t latched = uint32_t(dig[LatchFirstReg]) | uint32_t(dig[LatchFirstReg + 1]) << 8
                             | uint32_t(dig[LatchFirstReg + 2]) << 16 | uint32_t(dig[LatchFirstReg + 3]) << 24;
    ana[value] = latched;
}

void SimChip::programMemory(uint32_t addr, const uint8_t *data, int len)
{
    // AND-ing lets programming only clear bits: 0x3C programmed with 0xF0 leaves 0x30. Bytes past
    // MemorySize are dropped.
    for (int i = 0; i < len && addr + uint32_t(i) < MemorySize; ++i)
        memoryCells[addr + i] &= data[i];
}

void SimChip::readMemory(uint32_t addr, uint8_t *out, int len)
{
    for (int i = 0; i < len && addr + uint32_t(i) < MemorySize; ++i)
        out[i] = memoryCells[addr + i];
}

void SimChip::setKmodMeasurement(uint8_t high, uint8_t low)
{
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    kmodHigh = high;
    kmodLow = low;
}

void SimChip::setBerCounts(uint32_t total, uint32_t errors)
{
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    berTotal = total;
    berErrors = errors;
}

void SimChip::writeRegisterBits(int regType, uint8_t addr, uint8_t mask, uint8_t value)
{
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    if (chipDetached)
        return;
    // The read-modify-write runs under one lock, and the recursive mutex lets reg8 and setReg8
    // take it again. For example, a register holding 0xA5 with mask 0x0F and value 0x03 becomes
    // 0xA3.
    const uint8_t merged = uint8_t((reg8(regType, addr) & ~mask) | (value & mask));
    if (regType == 2)
        storeDig(addr, merged);
    else
        setReg8(regType, addr, merged);
}

// Caller holds stateMutex.
void SimChip::storeDig(uint8_t reg, uint8_t value)
{
    const uint8_t before = dig[reg];
    dig[reg] = value;
    // Only a 0-to-1 edge triggers: rewriting a bit that is already set does nothing, so a trigger
    // bit must be cleared before it can fire again.
    const auto rose = [&](uint8_t bit) { return !(before & bit) && (value & bit); };
    if (reg == KmodTriggerReg && rose(0x01)) {
        dig[KmodCountHighReg] = kmodHigh;
        dig[KmodCountLowReg] = kmodLow;
    }
    // When bits 5 and 6 rise in the same write, the counters are cleared first and then loaded, so
    // the set counts win.
    if (reg == BerControlReg && rose(0x20))
        storeBerCounters(0, 0);
    if (reg == BerControlReg && rose(0x40))
        storeBerCounters(berTotal, berErrors);
}

void SimChip::storeBerCounters(uint32_t total, uint32_t errors)
{
    for (int i = 0; i < 4; ++i) {
        // Each counter is stored least significant byte first: a total of 0x01020304 puts 0x04 at
        // 0x48 and 0x01 at 0x4B.
        dig[BerTotalReg + i] = uint8_t(total >> (8 * i));
        dig[BerErrorReg + i] = uint8_t(errors >> (8 * i));
    }
}

void SimChip::eraseFromSpi(uint32_t, const uint8_t *, int)
{
    std::fill(memoryCells.begin(), memoryCells.end(), 0xFF);
}

bool SimChip::programOtp(uint32_t addr, const uint8_t *wireData, int len)
{
    if (!wireData || len <= 0)
        return false;
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    std::vector<uint8_t> stored(wireData, wireData + len);
    // Reversing turns wire order into stored order: wire bytes 11 22 33 44 at address 0 store 0x44
    // at 0 and 0x11 at 3.
    std::reverse(stored.begin(), stored.end());
    bool possible = true;
    // Every byte is checked before any is written, so a refused write leaves the OTP unchanged.
    for (int i = 0; i < len && possible; ++i) {
        const uint64_t cell = uint64_t(addr) + i;
        if (cell >= OtpSize)
            possible = stored[i] == 0xFF;
        else
            possible = (otpCells[cell] & stored[i]) == stored[i];
    }
    if (!possible) {
        refusedOtpAddresses.push_back(addr);
        return false;
    }
    // Storing the new byte outright is enough, because the check proved it only clears bits. Bytes
    // past the end are skipped.
    for (int i = 0; i < len && uint64_t(addr) + i < OtpSize; ++i)
        otpCells[addr + i] = stored[i];
    return true;
}

void SimChip::readOtp(uint32_t addr, uint8_t *out, int len) const
{
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    for (int i = 0; i < len; ++i)
        out[i] = uint64_t(addr) + i < OtpSize ? otpCells[addr + i] : 0xFF;
}

std::vector<uint8_t> SimChip::otp(uint32_t addr, uint32_t len) const
{
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    if (addr >= OtpSize)
        return {};
    const uint32_t end = std::min<uint64_t>(uint64_t(addr) + len, OtpSize);
    return std::vector<uint8_t>(otpCells.begin() + addr, otpCells.begin() + end);
}

void SimChip::setOtp(uint32_t addr, const std::vector<uint8_t> &bytes)
{
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    // Plain assignment, so bits can return to 1 here, unlike in programOtp.
    for (size_t i = 0; i < bytes.size() && addr + i < OtpSize; ++i)
        otpCells[addr + i] = bytes[i];
}

void SimChip::setOtpWrittenBefore(const std::vector<uint8_t> &image, bool goodCrc)
{
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    // The image is written first and the CRC is then taken over the first OtpCrcCoverage bytes of
    // the result. An image reaching OtpCrcAddress has those bytes replaced by the CRC.
    setOtp(0, image);
    uint32_t crc = crc32Mpeg2(otpCells.data(), OtpCrcCoverage);
    if (!goodCrc)
        crc ^= 1;
    setOtp(OtpCrcAddress, {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)});
}

std::vector<uint32_t> SimChip::refusedOtpWrites() const
{
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    return refusedOtpAddresses;
}

uint32_t SimChip::storedOtpCrc() const
{
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    uint32_t crc = 0;
    for (uint32_t i = 0; i < 4; ++i)
        crc = crc << 8 | otpCells[OtpCrcAddress + i];
    return crc;
}

uint8_t SimChip::otpCrcStatus() const
{
    constexpr uint8_t Done = 0x04;
    constexpr uint8_t Pass = 0x08;
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    const bool match = crc32Mpeg2(otpCells.data(), OtpCrcCoverage) == storedOtpCrc();
    return Done | (match ? Pass : 0);
}

uint8_t SimChip::otpAllValueFlags() const
{
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    const auto all = [this](uint8_t value) {
        return std::all_of(otpCells.begin(), otpCells.end(), [value](uint8_t b) { return b == value; });
    };
    // Each flag is tested on its own across all 8192 cells; as the values differ, at most one bit
    // can be set.
    return (all(0xAA) ? 0x01 : 0) | (all(0x55) ? 0x02 : 0) | (all(0x00) ? 0x04 : 0) | (all(0xFF) ? 0x08 : 0);
}

// Table-driven, unlike the host's bit-by-bit routine, so that the two check
// each other.
uint32_t SimChip::crc32Mpeg2(const uint8_t *data, size_t len)
{
    // The table is built once, on the first call: polynomial 0x04C11DB7, most significant bit
    // first. The register starts at all ones and gets no final XOR.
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

// SPDX-License-Identifier: Apache-2.0
#ifndef SIMCHIP_H
#define SIMCHIP_H

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

// The target chip: chip id 0x2480 at register type 1, 0xFE/0xFF; register
// spaces 1 "sfr" (8-bit), 2 "dig" (8-bit) and 3 "ana" (32-bit). Over SPI the
// dig registers 0x38..0x3B latch a 32-bit value that a write of the target
// address to 0x3C stores into the ana register. Thread-safe.
class SimChip
{
public:
    SimChip();
    virtual ~SimChip();

    static constexpr uint16_t DefaultChipId = 0x2480;
    void setChipId(uint16_t id);
    // No chip on the bus: every adapter's reads float high (all ones), its
    // writes are lost.
    void setDetached(bool detached);
    bool isDetached() const;

    // Direct state access for tests and for the adapters' register commands.
    uint8_t reg8(int regType, uint8_t addr) const;
    void setReg8(int regType, uint8_t addr, uint8_t value);
    uint32_t reg32(uint8_t addr) const;
    void setReg32(uint8_t addr, uint32_t value);

    // Register access by access width (1 or 4 bytes), as the USB adapter and
    // the serial target apply their register commands; a detached chip reads
    // all ones and keeps nothing.
    void writeRegister(int regType, uint8_t addr, uint32_t value, int width);
    uint32_t readRegister(int regType, uint8_t addr, int width) const;

    // SPI access as the bridge carries it: operation byte, packet address.
    virtual void spiWrite(uint8_t op, uint32_t addr, const uint8_t *data, int len);
    virtual void spiRead(uint8_t op, uint32_t addr, uint8_t *out, int len);

    // SPI operation bytes the chip understands.
    static constexpr uint8_t OpSfrWrite = 0x31;
    static constexpr uint8_t OpSfrRead = 0x32;
    static constexpr uint8_t OpDigWrite = 0x21;
    static constexpr uint8_t OpDigRead = 0x22;
    static constexpr uint8_t OpMemoryWrite = 0x01;
    static constexpr uint8_t OpMemoryRead = 0x02;
    static constexpr uint8_t OpMemoryErase = 0x04; // no data: the whole memory reads 0xFF again

    // Dig registers of the 32-bit write path.
    static constexpr uint8_t LatchFirstReg = 0x38; // bits 7-0; 0x3B holds bits 31-24
    static constexpr uint8_t LatchStoreReg = 0x3C; // written value = ana address

    // RF behaviour of the dig registers, whichever adapter writes them:
    // when bit 0 of 0x59 rises, the KMOD count appears in 0x3E (high) and
    // 0x3F (low) as set here; when bit 5 of 0x22 rises the BER counters
    // 0x48..0x4F (total, then errors, least significant byte first) are
    // cleared, and when bit 6 rises they take the counts set here.
    static constexpr uint8_t KmodTriggerReg = 0x59;
    static constexpr uint8_t KmodCountHighReg = 0x3E;
    static constexpr uint8_t KmodCountLowReg = 0x3F;
    static constexpr uint8_t BerControlReg = 0x22;
    static constexpr uint8_t BerTotalReg = 0x48; // 0x48..0x4B
    static constexpr uint8_t BerErrorReg = 0x4C; // 0x4C..0x4F
    void setKmodMeasurement(uint8_t high, uint8_t low);
    void setBerCounts(uint32_t total, uint32_t errors);
    // Sets the bits of `mask` in an 8-bit register to those of `value`, as a
    // chip command writing a register field does (not on a detached chip).
    void writeRegisterBits(int regType, uint8_t addr, uint8_t mask, uint8_t value);

    // Program memory reached by page and block data (0xFF when erased).
    // Programming only clears bits, as flash and OTP cells do.
    static constexpr uint32_t MemorySize = 128 * 1024;
    std::vector<uint8_t> memory(uint32_t addr, uint32_t len) const;
    void eraseMemory();

    // One-time-programmable memory, 8 KiB, blank 0xFF. The bridge reaches it
    // in download mode. A write carries one word most significant byte first
    // and is stored least significant byte first (so a word written as
    // b3 b2 b1 b0 holds b0 b1 b2 b3). A cell can only lose bits: a write that
    // needs a 0 to become 1, or that falls outside the memory with data
    // other than 0xFF, is refused whole and recorded.
    static constexpr uint32_t OtpSize = 8192;
    // The chip's CRC covers the first 8180 bytes; the CRC sits at 0x1FF7,
    // most significant byte first, as a word write leaves it.
    static constexpr uint32_t OtpCrcCoverage = 0x1FF4;
    static constexpr uint32_t OtpCrcAddress = 0x1FF7;
    bool programOtp(uint32_t addr, const uint8_t *wireData, int len);
    void readOtp(uint32_t addr, uint8_t *out, int len) const;
    std::vector<uint8_t> otp(uint32_t addr, uint32_t len) const;
    // Test set-up: cells as a programmer left them (bypasses the write-once rule).
    void setOtp(uint32_t addr, const std::vector<uint8_t> &bytes);
    // A chip programmed before: `image` from address 0 and its CRC, good or
    // with its lowest bit flipped.
    void setOtpWrittenBefore(const std::vector<uint8_t> &image, bool goodCrc);
    // Addresses of the refused OTP writes, in order.
    std::vector<uint32_t> refusedOtpWrites() const;
    // Status after a CRC request: bit 2 done, bit 3 the stored CRC matches.
    uint8_t otpCrcStatus() const;
    uint32_t storedOtpCrc() const;
    // Bit 0 all 0xAA, bit 1 all 0x55, bit 2 all 0x00, bit 3 all 0xFF.
    uint8_t otpAllValueFlags() const;
    // CRC-32/MPEG-2 as the chip computes it.
    static uint32_t crc32Mpeg2(const uint8_t *data, size_t len);

protected:
    using SpiWriteOp = void (SimChip::*)(uint32_t addr, const uint8_t *data, int len);
    using SpiReadOp = void (SimChip::*)(uint32_t addr, uint8_t *out, int len);
    // The constructor registers each operation byte the chip answers.
    void addSpiWriteOp(uint8_t op, SpiWriteOp handler);
    void addSpiReadOp(uint8_t op, SpiReadOp handler);

    mutable std::recursive_mutex stateMutex;

private:
    void writeSfr(uint32_t addr, const uint8_t *data, int len);
    void readSfr(uint32_t addr, uint8_t *out, int len);
    void writeDig(uint32_t addr, const uint8_t *data, int len);
    void readDig(uint32_t addr, uint8_t *out, int len);
    void programMemory(uint32_t addr, const uint8_t *data, int len);
    void readMemory(uint32_t addr, uint8_t *out, int len);
    void eraseFromSpi(uint32_t addr, const uint8_t *data, int len);

    void writeDigFromSpi(uint8_t reg, uint8_t value);
    // A dig register write from an adapter; the chip reacts to some of them.
    void storeDig(uint8_t reg, uint8_t value);
    void storeBerCounters(uint32_t total, uint32_t errors);
    static bool digPacketAddress(uint32_t addr, uint8_t *reg);

    std::array<uint8_t, 256> sfr{};
    std::array<uint8_t, 256> dig{};
    std::array<uint32_t, 256> ana{};
    std::vector<uint8_t> memoryCells;
    uint8_t kmodHigh = 0x02;
    uint8_t kmodLow = 0x00;
    uint32_t berTotal = 0;
    uint32_t berErrors = 0;
    std::vector<uint8_t> otpCells;
    std::vector<uint32_t> refusedOtpAddresses;
    std::map<uint8_t, SpiWriteOp> spiWriteOps;
    std::map<uint8_t, SpiReadOp> spiReadOps;
    bool chipDetached = false;
};

#endif // SIMCHIP_H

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
    // No chip on the SPI bus: reads over SPI float high (0xFF), writes are lost.
    void setDetached(bool detached);

    // Direct state access for tests and for the adapters' register commands.
    uint8_t reg8(int regType, uint8_t addr) const;
    void setReg8(int regType, uint8_t addr, uint8_t value);
    uint32_t reg32(uint8_t addr) const;
    void setReg32(uint8_t addr, uint32_t value);

    // Register access by access width (1 or 4 bytes), as the USB adapter and
    // the serial target apply their register commands.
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

    // Dig registers of the 32-bit write path.
    static constexpr uint8_t LatchFirstReg = 0x38;  // bits 7-0; 0x3B holds bits 31-24
    static constexpr uint8_t LatchStoreReg = 0x3C;  // written value = ana address

    // RF behaviour of the dig registers, whichever adapter writes them:
    // when bit 0 of 0x59 rises, the KMOD count appears in 0x3E (high) and
    // 0x3F (low) as set here; when bit 5 of 0x22 rises the BER counters
    // 0x48..0x4F (total, then errors, least significant byte first) are
    // cleared, and when bit 6 rises they take the counts set here.
    static constexpr uint8_t KmodTriggerReg = 0x59;
    static constexpr uint8_t KmodCountHighReg = 0x3E;
    static constexpr uint8_t KmodCountLowReg = 0x3F;
    static constexpr uint8_t BerControlReg = 0x22;
    static constexpr uint8_t BerTotalReg = 0x48;  // 0x48..0x4B
    static constexpr uint8_t BerErrorReg = 0x4C;  // 0x4C..0x4F
    void setKmodMeasurement(uint8_t high, uint8_t low);
    void setBerCounts(uint32_t total, uint32_t errors);
    // Sets the bits of `mask` in an 8-bit register to those of `value`, as a
    // chip command writing a register field does.
    void writeRegisterBits(int regType, uint8_t addr, uint8_t mask, uint8_t value);

    // Program memory reached by page and block data (0xFF when erased).
    // Programming only clears bits, as flash and OTP cells do.
    static constexpr uint32_t MemorySize = 128 * 1024;
    std::vector<uint8_t> memory(uint32_t addr, uint32_t len) const;
    void eraseMemory();

protected:
    using SpiWriteOp = void (SimChip::*)(uint32_t addr, const uint8_t *data, int len);
    using SpiReadOp = void (SimChip::*)(uint32_t addr, uint8_t *out, int len);
    // Later chip features add their operation bytes here.
    void addSpiWriteOp(uint8_t op, SpiWriteOp handler);
    void addSpiReadOp(uint8_t op, SpiReadOp handler);

    mutable std::recursive_mutex m_mutex;

private:
    void writeSfr(uint32_t addr, const uint8_t *data, int len);
    void readSfr(uint32_t addr, uint8_t *out, int len);
    void writeDig(uint32_t addr, const uint8_t *data, int len);
    void readDig(uint32_t addr, uint8_t *out, int len);
    void programMemory(uint32_t addr, const uint8_t *data, int len);
    void readMemory(uint32_t addr, uint8_t *out, int len);

    void writeDigFromSpi(uint8_t reg, uint8_t value);
    // A dig register write from an adapter; the chip reacts to some of them.
    void storeDig(uint8_t reg, uint8_t value);
    void storeBerCounters(uint32_t total, uint32_t errors);
    static bool digPacketAddress(uint32_t addr, uint8_t *reg);

    std::array<uint8_t, 256> m_sfr{};
    std::array<uint8_t, 256> m_dig{};
    std::array<uint32_t, 256> m_ana{};
    std::vector<uint8_t> m_memory;
    uint8_t m_kmodHigh = 0x02;
    uint8_t m_kmodLow = 0x00;
    uint32_t m_berTotal = 0;
    uint32_t m_berErrors = 0;
    std::map<uint8_t, SpiWriteOp> m_spiWriteOps;
    std::map<uint8_t, SpiReadOp> m_spiReadOps;
    bool m_detached = false;
};

#endif // SIMCHIP_H

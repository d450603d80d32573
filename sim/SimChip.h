#ifndef SIMCHIP_H
#define SIMCHIP_H

#include <cstdint>
#include <mutex>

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
};

#endif // SIMCHIP_H

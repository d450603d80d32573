#ifndef SIMSPIBRIDGE_H
#define SIMSPIBRIDGE_H

#include "SimAdapterModel.h"

#include <string>

class SimChip;

// SPI bridge (0x10C4/0x0033): 64-byte packets without report ID; power and
// version control packets, bridge registers, read (7) and write (8) packets
// carried to the chip.
class SimSpiBridge : public SimAdapterModel
{
public:
    explicit SimSpiBridge(SimChip &chip);

    static constexpr const char *DefaultFirmwareText = "LM SPI Bridge V2.5.8";
    void setFirmwareText(const std::string &text);
    void setPowerRefused(bool refused);
    uint8_t bridgeReg(uint8_t addr) const;
    void setBridgeReg(uint8_t addr, uint8_t value);
};

#endif // SIMSPIBRIDGE_H

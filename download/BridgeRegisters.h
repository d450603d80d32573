#ifndef BRIDGEREGISTERS_H
#define BRIDGEREGISTERS_H

#include <cstdint>

// The SPI bridge's own registers used by the download jobs and checks, and
// the values written to them.
namespace BridgeRegisters {
// Writing a request here starts it; reading it back gives the result.
constexpr uint8_t StatusReg = 0;
constexpr uint8_t WorkModeReg = 1;
// OTP writes are accepted only while both keys are in place.
constexpr uint8_t OtpKeyReg1 = 2;
constexpr uint8_t OtpKeyReg2 = 3;
constexpr uint8_t AllValueReg = 12;

constexpr uint8_t CrcRequest = 0x02;
constexpr uint8_t MbistRequest = 0x01;
constexpr uint8_t DownloadModeValue = 0x02;
constexpr uint8_t MbistWorkMode = 0x04;
constexpr uint8_t OtpKey1 = 0xA5;
constexpr uint8_t OtpKey2 = 0xC3;
constexpr uint8_t CrcPassBit = 0x08;
} // namespace BridgeRegisters

#endif // BRIDGEREGISTERS_H

// SPDX-License-Identifier: Apache-2.0
#ifndef REGISTERACCESSCODE_H
#define REGISTERACCESSCODE_H

#include <cstdint>

// Access codes of the USB adapter and the serial target for the register
// types 1 "sfr", 2 "dig" and 3 "ana". False for any other type.
namespace RegisterAccessCode {
bool writeCode(int32_t regType, uint8_t *code);
bool readCode(int32_t regType, uint8_t *code);
} // namespace RegisterAccessCode

#endif // REGISTERACCESSCODE_H

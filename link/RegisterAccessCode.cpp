// SPDX-License-Identifier: Apache-2.0
#include "RegisterAccessCode.h"

namespace RegisterAccessCode {

namespace {
constexpr uint8_t firstWriteCode = 0x80;

bool isKnownType(int32_t regType)
{
    return regType >= 1 && regType <= 3;
}
} // namespace

// Type n writes with 0x80 + 2(n-1) and reads with the code after it.
bool writeCode(int32_t regType, uint8_t *code)
{
    if (!isKnownType(regType))
        return false;
    *code = static_cast<uint8_t>(firstWriteCode + 2 * (regType - 1));
    return true;
}

bool readCode(int32_t regType, uint8_t *code)
{
    if (!writeCode(regType, code))
        return false;
    *code = static_cast<uint8_t>(*code + 1);
    return true;
}

} // namespace RegisterAccessCode

// SPDX-License-Identifier: Apache-2.0
#include "QHID_Basic_Class.h"

// Made without a parent: the main window deletes the device object itself
// whenever the link mode changes.
QHID_Basic_Class::QHID_Basic_Class(LinkMode mode) : QObject(nullptr), mode(mode)
{}

QHID_Basic_Class::~QHID_Basic_Class() = default;

bool QHID_Basic_Class::readChipId(uint16_t *id)
{
    uint8_t high = 0;
    uint8_t low = 0;
    if (!readReg8(1, 0xFE, &high) || !readReg8(1, 0xFF, &low))
        return false;
    *id = uint16_t(high) << 8 | low;
    return true;
}

bool QHID_Basic_Class::isPayloadValid(const uint8_t *data, int32_t len, int32_t limit)
{
    return len >= 0 && len <= limit && (len == 0 || data);
}

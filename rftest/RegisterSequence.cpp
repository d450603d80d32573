// SPDX-License-Identifier: Apache-2.0
#include "RegisterSequence.h"

#include "link/QHID_Basic_Class.h"

namespace {
// Lowercase hex, zero-padded to `digits`; wider values are not cut, so hex(0x1ff, 2) gives "1ff".
QString hex(uint32_t value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0'));
}
} // namespace

RegisterSequence::RegisterSequence(QHID_Basic_Class *device, RfPause pause) : device(device), pause(std::move(pause))
{}

// Shared tail of every access: a failure stores failText and returns false without pausing, while
// a success waits afterwards. failureText is never cleared, so it keeps the latest failure.
bool RegisterSequence::step(bool ok, int pauseMs, const QString &failText)
{
    if (!ok) {
        failureText = failText;
        return false;
    }
    if (pauseMs > 0)
        pause(pauseMs);
    return true;
}

bool RegisterSequence::write8(uint8_t addr, uint8_t value, int pauseMs)
{
    // The failure text is built on every call, even when the write succeeds.
    return step(device->writeReg8(DigType, addr, &value), pauseMs,
                QStringLiteral("set dig reg 0x%1 for 0x%2 fail.").arg(hex(addr, 2), hex(value, 2)));
}

// Reads of either bank are reported as dig reads.
bool RegisterSequence::read8(uint8_t addr, int pauseMs)
{
    // The byte read lands in last8, which value8() returns.
    return step(device->readReg8(DigType, addr, &last8), pauseMs,
                QStringLiteral("read dig reg 0x%1 fail.").arg(hex(addr, 2)));
}

bool RegisterSequence::write32(uint8_t addr, uint32_t value, int pauseMs)
{
    // The value goes to writeReg32 by address, as writeReg8 takes its byte.
    return step(device->writeReg32(AnaType, addr, &value), pauseMs,
                QStringLiteral("set ana reg 0x%1 for 0x%2 fail.").arg(hex(addr, 2), hex(value, 8)));
}

bool RegisterSequence::read32(uint8_t addr, int pauseMs)
{
    // The word read lands in last32, which value32() returns.
    return step(device->readReg32(AnaType, addr, &last32), pauseMs,
                QStringLiteral("read dig reg 0x%1 fail.").arg(hex(addr, 2)));
}

// SPDX-License-Identifier: Apache-2.0
#ifndef REGISTERSEQUENCE_H
#define REGISTERSEQUENCE_H

#include "RfPause.h"

#include <QString>

#include <cstdint>

class QHID_Basic_Class;

// Runs a fixed sequence of chip register accesses: each step waits its
// pause after it succeeds; a failing step leaves its message behind.
// Register type 2 holds the 8-bit ("dig") registers, type 3 the 32-bit
// ("ana") ones.
class RegisterSequence
{
public:
    RegisterSequence(QHID_Basic_Class *device, RfPause pause);

    static constexpr int DigType = 2;
    static constexpr int AnaType = 3;

    bool write8(uint8_t addr, uint8_t value, int pauseMs = 0);
    bool read8(uint8_t addr, int pauseMs = 0);
    bool write32(uint8_t addr, uint32_t value, int pauseMs = 0);
    bool read32(uint8_t addr, int pauseMs = 0);

    // Last value read (8-bit and 32-bit).
    uint8_t value8() const { return last8; }
    uint32_t value32() const { return last32; }
    // Message of the step that failed, or empty.
    const QString &failure() const { return failureText; }

private:
    bool step(bool ok, int pauseMs, const QString &failText);

    QHID_Basic_Class *device;
    RfPause pause;
    uint8_t last8 = 0;
    uint32_t last32 = 0;
    QString failureText;
};

#endif // REGISTERSEQUENCE_H

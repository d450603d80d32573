// SPDX-License-Identifier: Apache-2.0
#ifndef SIMACCESSCODE_H
#define SIMACCESSCODE_H

#include <cstdint>

// A register access code as the USB adapter and the serial target take it:
// register type n (1-3) is written with 0x80 + 2(n-1) and read with the code
// after it (0x80/0x81 type 1, 0x82/0x83 type 2, 0x84/0x85 type 3).
struct SimAccessCode
{
    int regType = 0;
    bool read = false;

    // False for any other code.
    static bool decode(uint8_t code, SimAccessCode *decoded);
};

#endif // SIMACCESSCODE_H

// SPDX-License-Identifier: Apache-2.0
#ifndef SPISETTINGS_H
#define SPISETTINGS_H

#include <string>

// What an SPI bridge link is made with.
struct SpiSettings
{
    // HID path of one bridge among several; empty: the first that opens.
    std::string adapterPath;
};

#endif // SPISETTINGS_H

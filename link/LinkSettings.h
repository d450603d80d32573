// SPDX-License-Identifier: Apache-2.0
#ifndef LINKSETTINGS_H
#define LINKSETTINGS_H

#include "SpiSettings.h"
#include "UartSettings.h"
#include "UsbSettings.h"

#include "HID/Hid"

// Everything a link of any mode is made with; the factory reads the part of
// the mode it makes.
struct LinkSettings
{
    // Window that owns the HID layer's notifications; 0 for a program
    // without windows.
    NativeWindowHandle ownerWindow = 0;
    UsbSettings usb;
    SpiSettings spi;
    UartSettings uart;
};

#endif // LINKSETTINGS_H

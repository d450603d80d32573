// SPDX-License-Identifier: Apache-2.0
#ifndef LINKMODE_H
#define LINKMODE_H

// What a device object talks through. The numbers are the Port menu's link
// modes (0 USB, 1 SPI, 2 UART); the names say what is at the other end.
enum class LinkMode { UsbAdapter = 0, SpiBridge = 1, SerialPort = 2 };

#endif // LINKMODE_H

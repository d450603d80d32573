// SPDX-License-Identifier: Apache-2.0
#ifndef LINKFACTORY_H
#define LINKFACTORY_H

#include "LinkMode.h"
#include "LinkSettings.h"

#include <memory>

class QHID_Basic_Class;

// The one place device objects are made, for the window and the command
// line alike. The object comes unopened.
class LinkFactory
{
public:
    static std::unique_ptr<QHID_Basic_Class> create(LinkMode mode, const LinkSettings &settings);

    // The HID layer refuses to open a bridge without an owner window; a
    // program that has none hands it this stand-in, which nothing receives.
    static constexpr NativeWindowHandle NoWindowOwner = NativeWindowHandle(1);

private:
    static std::unique_ptr<QHID_Basic_Class> createUsb(const UsbSettings &settings);
    static std::unique_ptr<QHID_Basic_Class> createSpi(const SpiSettings &settings);
    static std::unique_ptr<QHID_Basic_Class> createUart(const UartSettings &settings);
};

#endif // LINKFACTORY_H

// SPDX-License-Identifier: Apache-2.0
#include "LinkFactory.h"

#include "QHID_SPI_Class.h"
#include "QHID_USB_Class.h"
#include "QUART_Class.h"

// Builds the device of the chosen mode from its part of the settings; it comes back unopened.
std::unique_ptr<QHID_Basic_Class> LinkFactory::create(LinkMode mode, const LinkSettings &settings)
{
    std::unique_ptr<QHID_Basic_Class> device;
    switch (mode) {
    case LinkMode::UsbAdapter: device = createUsb(settings.usb); break;
    case LinkMode::SerialPort: device = createUart(settings.uart); break;
    case LinkMode::SpiBridge:
    // Any mode value outside the three named ones also gets the SPI bridge.
    default: device = createSpi(settings.spi); break;
    }
    // A zero owner window becomes NoWindowOwner, since the SPI link's open() returns false while
    // its notify window is 0.
    device->setNotifyWindow(settings.ownerWindow != 0 ? settings.ownerWindow : NoWindowOwner);
    return device;
}

std::unique_ptr<QHID_Basic_Class> LinkFactory::createUsb(const UsbSettings &settings)
{
    auto link = std::make_unique<QHID_USB_Class>();
    link->setFixedPauses(settings.fixedPauses);
    link->setAdapterPath(settings.adapterPath);
    return link;
}

std::unique_ptr<QHID_Basic_Class> LinkFactory::createSpi(const SpiSettings &settings)
{
    auto link = std::make_unique<QHID_SPI_Class>();
    link->setAdapterPath(settings.adapterPath);
    return link;
}

std::unique_ptr<QHID_Basic_Class> LinkFactory::createUart(const UartSettings &settings)
{
    // The serial link takes its port settings at construction and is given no adapter path.
    return std::make_unique<QUART_Class>(settings.portName, settings.baudRate, settings.dataBits, settings.parity,
                                         settings.stopBits, settings.flowControl);
}

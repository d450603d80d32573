// SPDX-License-Identifier: Apache-2.0
#include "LinkController.h"

#include "HID/HidHotplugMonitor.h"
#include "HID/HidOsLayer.h"
#include "link/LinkDiagnostics.h"
#include "link/LinkFactory.h"
#include "link/QHID_SPI_Class.h"
#include "link/QHID_USB_Class.h"

#include <QCoreApplication>
#include <QTimer>

namespace {
// How often a refresh put off by a busy device looks again.
constexpr int BusyRetryMs = 100;
// Probe register: type 2, address 1 answers on every chip of the family.
constexpr int ProbeRegType = 2;
constexpr uint32_t ProbeRegAddr = 1;
} // namespace

LinkController::LinkController(LinkMode mode, const LinkSettings &settings, QObject *parent)
    : QObject(parent), mode(mode), settings(settings)
{
    // The controller owns the raw pointer from here on, and dropDevice closes and deletes it.
    linkDevice = LinkFactory::create(mode, settings).release();

    // The timer repeats every BusyRetryMs while the device stays busy. refresh stops it as soon as
    // the device is free.
    deferredRefresh = new QTimer(this);
    deferredRefresh->setInterval(BusyRetryMs);
    connect(deferredRefresh, &QTimer::timeout, this, &LinkController::refresh);

    // This may be null, and then the link is looked at only when refresh is called from outside.
    hotplug = HidOsLayer::current().createHotplugMonitor(this);
    if (hotplug) {
        connect(hotplug, &HidHotplugMonitor::devicesChanged, this, &LinkController::refresh);
        // This is connected after refresh, so the refresh for a notice runs (or is put off) before
        // hotplugNoticed reaches its receivers.
        connect(hotplug, &HidHotplugMonitor::devicesChanged, this, &LinkController::hotplugNoticed);
    }
}

LinkController::~LinkController()
{
    // No notice may reach a device on its way out.
    delete hotplug;
    dropDevice();
}

bool LinkController::isBusy() const
{
    // No device counts as not busy.
    return linkDevice && linkDevice->isBusy();
}

bool LinkController::isRefreshPending() const
{
    return deferredRefresh->isActive();
}

void LinkController::refresh()
{
    if (!linkDevice)
        return;
    if (linkDevice->isBusy()) {
        // The timer is not restarted when it is already running, so repeated calls while busy do
        // not push the retry further away: calls at 0 and 50 ms still retry at 100 ms.
        if (!deferredRefresh->isActive())
            deferredRefresh->start();
        return;
    }
    deferredRefresh->stop();
    if (linkDevice->isOpen()) {
        uint8_t probe = 0;
        // An open link that no longer answers the probe read is closed and shown as lost.
        if (!linkDevice->readReg8(ProbeRegType, ProbeRegAddr, &probe)) {
            showDisconnected(LinkDiagnostics(*linkDevice).lostLinkReason());
            return;
        }
    } else if (linkDevice->open()) {
        // This only marks the state. The emit comes with showWhatAnswered below, so one change
        // sends one linkStateChanged.
        showConnected();
    } else {
        showDisconnected(LinkDiagnostics(*linkDevice).openFailureReason());
        return;
    }
    // Both an open link that answered the probe and one just opened reach this line, and in both
    // cases a bridge's firmware is checked again.
    showWhatAnswered(FirmwareCheck::CheckAndWarn);
}

bool LinkController::switchLink(LinkMode newMode, const LinkSettings &newSettings)
{
    if (isBusy())
        return false;
    mode = newMode;
    settings = newSettings;
    // The old device is deleted before deviceChanged, so receivers get only the new pointer and
    // must drop the old one.
    dropDevice();
    bridgeFirmware = Firmware::Unknown;
    linkDevice = LinkFactory::create(mode, settings).release();
    emit deviceChanged(linkDevice);
    // The pages have the new device before its link is probed.
    refresh();
    return true;
}

bool LinkController::reconnect()
{
    if (isBusy())
        return false;
    if (linkDevice->isOpen())
        linkDevice->close();
    if (linkDevice->open()) {
        showConnected();
        // The firmware shown is the result of the last check, and no mismatch warning is raised
        // again.
        showWhatAnswered(FirmwareCheck::KeepLastResult);
        return true;
    }
    showDisconnected(LinkDiagnostics(*linkDevice).openFailureReason());
    return false;
}

void LinkController::disconnectLink()
{
    if (isBusy())
        return;
    if (linkDevice->isOpen())
        linkDevice->close();
    // The text is made at each linkInfo() call, so it follows the language.
    setState(Shown::Disconnected,
             [] { return QCoreApplication::translate("LinkController", "link closed (Disconnect)"); });
}

void LinkController::setUsbFixedPauses(bool on)
{
    // This is kept in settings even without a USB device, so linkSettings() reports it and a later
    // switch carries it to the new device.
    settings.usb.fixedPauses = on;
    if (linkDevice && linkDevice->linkMode() == LinkMode::UsbAdapter)
        static_cast<QHID_USB_Class *>(linkDevice)->setFixedPauses(on);
}

// The status text changes at once; the line of what answered follows with
// the same notice.
void LinkController::showConnected()
{
    shown = Shown::Connected;
    connected = linkDevice->isOpen();
}

void LinkController::showDisconnected(const QString &reason)
{
    linkDevice->close();
    // The reason is captured as it was found, so it is not translated again later.
    setState(Shown::Disconnected, [reason] { return reason; });
}

// Fills the line beside the status text with what really answered: the
// adapter, the bridge's firmware and the chip's identifier.
void LinkController::showWhatAnswered(FirmwareCheck firmwareCheck)
{
    // Only the SPI bridge has firmware to check, so other modes get no bridge.
    auto *bridge = linkDevice->linkMode() == LinkMode::SpiBridge ? static_cast<QHID_SPI_Class *>(linkDevice) : nullptr;
    const bool checkFirmware = bridge && firmwareCheck == FirmwareCheck::CheckAndWarn;
    if (checkFirmware)
        bridgeFirmware = bridge->checkFirmwareVersion() ? Firmware::Expected : Firmware::Other;
    // Other modes always show no firmware part.
    const Firmware firmware = bridge ? bridgeFirmware : Firmware::Unknown;

    // A page's sequence owns the link while it is busy.
    std::optional<ChipAnswer> chip;
    if (!linkDevice->isBusy())
        chip = LinkDiagnostics(*linkDevice).readChipId();
    // The answer is kept, not its words: they follow a change of language.
    setState(shown, [this, chip, firmware] { return answeredText(chip, firmware); });

    // The warning comes only after a fresh check, never with KeepLastResult.
    if (checkFirmware && bridgeFirmware == Firmware::Other)
        emit firmwareMismatch();
}

QString LinkController::answeredText(const std::optional<ChipAnswer> &chip, Firmware firmware) const
{
    if (!linkDevice)
        return QString();
    QString adapter = LinkDiagnostics(*linkDevice).adapterText();
    if (firmware != Firmware::Unknown)
        adapter += ", " + LinkDiagnostics::firmwareText(firmware == Firmware::Expected);
    const QString chipLine = chip ? LinkDiagnostics::chipText(*chip)
                                  : QCoreApplication::translate("LinkController", "chip not read (device busy)");
    // The chip first: when the line is cut short, the adapter's details go.
    return QCoreApplication::translate("LinkController", "%1 via %2").arg(chipLine, adapter);
}

void LinkController::setState(Shown shownState, std::function<QString()> infoText)
{
    shown = shownState;
    info = std::move(infoText);
    // The open state is read from the device, not assumed from shownState.
    connected = linkDevice->isOpen();
    emit linkStateChanged();
}

QString LinkController::uartStatusText(const QString &pattern) const
{
    // Each value fills its own placeholder: with port COM3 at 115200 baud, "%1 Connected,%2,..."
    // starts "COM3 Connected,115200,".
    const UartSettings &line = settings.uart;
    // One pass, so a '%' in a typed port path is shown as it is.
    return pattern.arg(line.portName, QString::number(line.baudRate), QString::number(int(line.dataBits)),
                       QString::number(int(line.stopBits)), QString::number(int(line.parity)),
                       QString::number(int(line.flowControl)));
}

QString LinkController::statusText() const
{
    switch (shown) {
    // Connected with no device falls back to the disconnected text.
    case Shown::Connected: return linkDevice ? connectedText() : disconnectedText();
    case Shown::Disconnected: return disconnectedText();
    // Nothing holds until the first state is set, and it gives no text.
    case Shown::Nothing: break;
    }
    return QString();
}

QString LinkController::connectedText() const
{
    if (mode == LinkMode::SerialPort)
        return uartStatusText(QCoreApplication::translate("LinkController", "%1 Connected,%2,%3,%4,%5,%6"));
    if (mode == LinkMode::UsbAdapter)
        return QCoreApplication::translate("LinkController", "Device Connected,Device ID:%1")
            .arg(linkDevice->openedAdapterIndex());
    return QCoreApplication::translate("LinkController", "Device Connected");
}

QString LinkController::disconnectedText() const
{
    if (mode == LinkMode::SerialPort)
        return uartStatusText(QCoreApplication::translate("LinkController", "%1 Disconnected,%2,%3,%4,%5,%6"));
    return QCoreApplication::translate("LinkController", "Device Disconnected");
}

void LinkController::dropDevice()
{
    // This is called from both switchLink and the destructor, and a null device makes it do
    // nothing.
    if (!linkDevice)
        return;
    if (linkDevice->isOpen())
        linkDevice->close();
    delete linkDevice;
    // The pointer is nulled so a second call does nothing and device() returns null.
    linkDevice = nullptr;
}

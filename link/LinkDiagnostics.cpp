// SPDX-License-Identifier: Apache-2.0
#include "LinkDiagnostics.h"

#include "LinkLog.h"
#include "QHID_SPI_Class.h"
#include "QHID_USB_Class.h"
#include "QSerialPortPlus.h"
#include "QUART_Class.h"

#include "HID/HidOsLayer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>

namespace {
// The family: 0x2480 and its two later members.
constexpr uint16_t FirstChipId = QHID_Basic_Class::ChipId;
constexpr uint16_t LastChipId = 0x2482;
// What an SPI bus reads with no chip driving it.
constexpr uint16_t IdleBusLow = 0x0000;
// Both an all-zero and an all-one word count as silence, so chipText reports them as no answer
// even when the read itself succeeded.
constexpr uint16_t IdleBusHigh = 0xFFFF;

QString usbId(uint16_t vendor, uint16_t product)
{
    // Four lowercase hex digits each, zero-padded, the same form AdapterEntry::usbIdText() gives.
    return QString("%1:%2").arg(vendor, 4, 16, QChar('0')).arg(product, 4, 16, QChar('0'));
}

// Restores the serial link's waits when the identifier read is over.
class SerialWaitOverride
{
public:
    // Only the answer wait is replaced; the write wait is read and handed back unchanged. A null
    // link, which every non-serial mode passes, makes constructor and destructor do nothing.
    SerialWaitOverride(QUART_Class *link, int answerTimeoutMs) : link(link)
    {
        if (!link)
            return;
        writeMs = link->writeTimeout();
        answerMs = link->answerTimeout();
        link->setTimeouts(writeMs, answerTimeoutMs);
    }
    ~SerialWaitOverride()
    {
        // Restoring in the destructor puts the saved waits back on every way out of the scope.
        if (link)
            link->setTimeouts(writeMs, answerMs);
    }
    SerialWaitOverride(const SerialWaitOverride &) = delete;
    SerialWaitOverride &operator=(const SerialWaitOverride &) = delete;

private:
    QUART_Class *link;
    int writeMs = 0;
    int answerMs = 0;
};
} // namespace

// The link mode is copied once here; a later change of the device's mode is not seen by this
// object.
LinkDiagnostics::LinkDiagnostics(QHID_Basic_Class &device) : device(device), linkKind(device.linkMode())
{}

uint16_t LinkDiagnostics::productId() const
{
    // Serial mode maps to the bridge product here, but the callers that use productId() handle
    // serial before reaching it.
    return linkKind == LinkMode::UsbAdapter ? UsbAdapterProduct : SpiBridgeProduct;
}

QString LinkDiagnostics::hidAdapterName() const
{
    return linkKind == LinkMode::UsbAdapter ? QCoreApplication::translate("LinkDiagnostics", "USB adapter")
                                            : QCoreApplication::translate("LinkDiagnostics", "SPI bridge");
}

QString LinkDiagnostics::adapterText() const
{
    // A serial link is downcast to read its port name; the USB adapter text adds the index of the
    // adapter that was opened.
    switch (linkKind) {
    case LinkMode::SerialPort:
        return QCoreApplication::translate("LinkDiagnostics", "serial port %1")
            .arg(static_cast<QUART_Class &>(device).portName());
    case LinkMode::UsbAdapter:
        return QCoreApplication::translate("LinkDiagnostics", "USB adapter %1 #%2")
            .arg(usbId(Vendor, UsbAdapterProduct))
            .arg(device.openedAdapterIndex());
    case LinkMode::SpiBridge: break;
    }
    return QCoreApplication::translate("LinkDiagnostics", "SPI bridge %1").arg(usbId(Vendor, SpiBridgeProduct));
}

ChipAnswer LinkDiagnostics::readChipId()
{
    ChipAnswer answer;
    QElapsedTimer clock;
    clock.start();
    {
        // Only a serial link gets the short answer wait; the inner block restores the waits before
        // the elapsed time is read, so the restore counts in the timing.
        auto *serial = linkKind == LinkMode::SerialPort ? static_cast<QUART_Class *>(&device) : nullptr;
        const SerialWaitOverride shortWait(serial, SerialIdentifyTimeoutMs);
        answer.answered = device.readChipId(&answer.id);
    }
    answer.elapsedMs = clock.elapsed();
    qCDebug(lcLink, "chip identifier read: %s in %lld ms", qPrintable(chipText(answer)),
            static_cast<long long>(answer.elapsedMs));
    return answer;
}

QString LinkDiagnostics::chipText(const ChipAnswer &answer)
{
    // E.g. 0x2481 gives "chip 0x2481", 0x1234 gives "unknown chip 0x1234", and 0x0000 or 0xFFFF
    // give "no chip answer" like a failed read.
    if (!answer.answered || answer.id == IdleBusLow || answer.id == IdleBusHigh)
        return QCoreApplication::translate("LinkDiagnostics", "no chip answer");
    // Zero-padding keeps four digits, so 0x12 prints as "0x0012".
    const QString id = QString("0x%1").arg(answer.id, 4, 16, QChar('0'));
    if (answer.id >= FirstChipId && answer.id <= LastChipId)
        return QCoreApplication::translate("LinkDiagnostics", "chip %1").arg(id);
    return QCoreApplication::translate("LinkDiagnostics", "unknown chip %1").arg(id);
}

QString LinkDiagnostics::firmwareText(bool expectedVersion)
{
    // Only whether the version matched is shown; the version text itself is not read here.
    return expectedVersion ? QCoreApplication::translate("LinkDiagnostics", "firmware V2.5.8")
                           : QCoreApplication::translate("LinkDiagnostics", "firmware not V2.5.8");
}

QString LinkDiagnostics::lookedForText()
{
    return QCoreApplication::translate("LinkDiagnostics",
                                       "Tarnlink looks for: SPI bridge %1 (SPI mode), USB adapter %2 (USB mode), "
                                       "the serial port chosen in UART Config (UART mode).")
        .arg(usbId(Vendor, SpiBridgeProduct), usbId(Vendor, UsbAdapterProduct));
}

QString LinkDiagnostics::openFailureReason() const
{
    return linkKind == LinkMode::SerialPort ? serialFailureReason() : hidFailureReason();
}

bool LinkDiagnostics::adapterPresent() const
{
    // A serial port has no USB interface to look for, so it always counts as present.
    if (linkKind == LinkMode::SerialPort)
        return true;
    for (const HidInterfaceInfo &info : HidOsLayer::current().enumerate()) {
        if (info.vendorId == Vendor && info.productId == productId())
            return true;
    }
    return false;
}

QString LinkDiagnostics::hidFailureReason() const
{
    HidOsLayer &layer = HidOsLayer::current();
    QStringList nodes;
    for (const HidInterfaceInfo &info : layer.enumerate()) {
        if (info.vendorId != Vendor || info.productId != productId())
            continue;
        const QString node = QString::fromStdString(info.path);
        // The first matching interface that refuses access decides the reason at once, even when
        // other matching interfaces were listed before it.
        if (layer.isAccessDenied(info.path))
            return accessDeniedReason(node);
        nodes << node;
    }
    // With no matching interface the reason names the adapter and its USB id; otherwise it lists
    // every node found, joined by ", ".
    if (nodes.isEmpty())
        return QCoreApplication::translate("LinkDiagnostics", "no %1 (%2) found")
            .arg(hidAdapterName(), usbId(Vendor, productId()));
    return QString("%1 found at %2 but it could not be opened").arg(hidAdapterName(), nodes.join(", "));
}

QString LinkDiagnostics::accessDeniedReason(const QString &node)
{
#ifdef Q_OS_WIN
    // Windows grants every user the HID class's interfaces; another program
    // holding one is what keeps it shut.
    return QCoreApplication::translate("LinkDiagnostics",
                                       "cannot open %1: another program holds it; close that program "
                                       "and connect again")
        .arg(node);
#else
    // Here access is a permission on the device node, which the udev rule named by UdevRuleFile
    // grants.
    return QCoreApplication::translate("LinkDiagnostics", "no permission to open %1: install the udev rule %2 (README, "
                                                          "\"Access to the adapters\") and re-plug the adapter")
        .arg(node, UdevRuleFile);
#endif
}

QString LinkDiagnostics::serialFailureReason() const
{
    // The downcast holds because openFailureReason() calls this only in serial mode.
    auto &serial = static_cast<QUART_Class &>(device);
    const QString name = serial.portName();
    if (name.isEmpty())
        return QCoreApplication::translate("LinkDiagnostics", "no serial port chosen in UART Config");
    switch (serial.openError()) {
    case QSerialPortPlus::NoError:
        return QCoreApplication::translate("LinkDiagnostics", "serial port %1 is not open").arg(name);
    case QSerialPortPlus::DeviceNotFoundError:
        return QCoreApplication::translate("LinkDiagnostics", "serial port %1 not found").arg(name);
    case QSerialPortPlus::PermissionError: {
        // The port reports both "no rights" and "in use" this way.
        const QFileInfo node(QSerialPortPlus::systemLocation(name));
        // A node that exists but lacks read or write rights points to missing permissions; an
        // absent node, or one with both rights, is reported as busy.
        if (node.exists() && !(node.isReadable() && node.isWritable()))
            return QCoreApplication::translate("LinkDiagnostics",
                                               "no permission to open serial port %1 (the user needs the port's "
                                               "group, e.g. dialout)")
                .arg(name);
        return QCoreApplication::translate("LinkDiagnostics", "serial port %1 is busy: another program has it open")
            .arg(name);
    }
    default:
        // Any other error passes on the port's own error text.
        return QCoreApplication::translate("LinkDiagnostics", "serial port %1 could not be opened: %2")
            .arg(name, serial.openErrorText());
    }
}

QString LinkDiagnostics::lostLinkReason() const
{
    // For a HID link, an adapter missing from enumeration is reported as unplugged; otherwise, and
    // always for serial, the unanswered probe read is given as the reason.
    if (linkKind != LinkMode::SerialPort && !adapterPresent())
        return QString("%1 unplugged: no %1 (%2) found").arg(hidAdapterName(), usbId(Vendor, productId()));
    return linkKind == LinkMode::SerialPort
               ? QCoreApplication::translate("LinkDiagnostics", "the serial target did not answer the probe read")
               : QCoreApplication::translate("LinkDiagnostics", "the chip did not answer the probe read");
}

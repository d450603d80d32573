// SPDX-License-Identifier: Apache-2.0
#include "AdapterScan.h"

#include "LinkDiagnostics.h"
#include "LinkFactory.h"
#include "QHID_SPI_Class.h"

#include "HID/HidOsLayer.h"

namespace {
uint16_t productOf(LinkMode kind)
{
    // Any kind other than UsbAdapter, the serial mode included, maps to the SPI bridge product.
    return kind == LinkMode::UsbAdapter ? LinkDiagnostics::UsbAdapterProduct : LinkDiagnostics::SpiBridgeProduct;
}
} // namespace

QString AdapterEntry::kindText() const
{
    return kind == LinkMode::UsbAdapter ? QString("USB adapter") : QString("SPI bridge");
}

QString AdapterEntry::usbIdText() const
{
    // Each id is four lowercase hex digits with leading zeros, e.g. vendor 0x1a and product 0x2b
    // give "001a:002b".
    return QString("%1:%2").arg(vendorId, 4, 16, QChar('0')).arg(productId, 4, 16, QChar('0'));
}

QVector<AdapterEntry> AdapterScan::ofKind(LinkMode kind)
{
    HidOsLayer &layer = HidOsLayer::current();
    QVector<AdapterEntry> entries;
    for (const HidInterfaceInfo &info : layer.enumerate()) {
        // Interfaces are matched on vendor and product alone, and the kept ones stay in the
        // system's enumeration order.
        if (info.vendorId != LinkDiagnostics::Vendor || info.productId != productOf(kind))
            continue;
        AdapterEntry entry;
        entry.kind = kind;
        // index counts only the kept entries, starting at 0, so it is the number resolve()
        // accepts.
        entry.index = entries.size();
        entry.path = QString::fromStdString(info.path);
        entry.vendorId = info.vendorId;
        entry.productId = info.productId;
        entry.serialNumber = QString::fromStdString(info.serialNumber);
        entry.accessDenied = layer.isAccessDenied(info.path);
        entries << entry;
    }
    return entries;
}

QVector<AdapterEntry> AdapterScan::present(bool queryFirmware)
{
    QVector<AdapterEntry> entries = ofKind(LinkMode::SpiBridge);
    // Firmware is read only for bridges, before the USB adapters are appended; those are never
    // opened here.
    if (queryFirmware) {
        for (AdapterEntry &entry : entries)
            readFirmware(entry);
    }
    entries << ofKind(LinkMode::UsbAdapter);
    return entries;
}

void AdapterScan::readFirmware(AdapterEntry &entry)
{
    // An interface the user may not open is skipped, leaving firmwareText empty and firmwareRead
    // false.
    if (entry.accessDenied)
        return;
    QHID_SPI_Class bridge;
    bridge.setNotifyWindow(LinkFactory::NoWindowOwner);
    bridge.setAdapterPath(entry.path.toStdString());
    if (!bridge.open()) {
        entry.firmwareText = "could not be opened";
        return;
    }
    std::string text;
    entry.firmwareRead = bridge.readFirmwareText(&text);
    entry.firmwareText = entry.firmwareRead ? QString::fromLatin1(text.c_str()) : QString("no answer");
    bridge.close();
}

bool AdapterScan::resolve(LinkMode kind, const QString &pathOrIndex, AdapterEntry *entry)
{
    const QVector<AdapterEntry> entries = ofKind(kind);
    bool isIndex = false;
    // Any text that parses as a base-10 integer is taken as an index, never as a path; "-1" or a
    // number past the last entry finds nothing.
    const int index = pathOrIndex.toInt(&isIndex, 10);
    for (const AdapterEntry &candidate : entries) {
        if ((isIndex && candidate.index == index) || (!isIndex && candidate.path == pathOrIndex)) {
            *entry = candidate;
            return true;
        }
    }
    return false;
}

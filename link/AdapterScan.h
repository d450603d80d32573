// SPDX-License-Identifier: Apache-2.0
#ifndef ADAPTERSCAN_H
#define ADAPTERSCAN_H

#include "LinkMode.h"

#include <QString>
#include <QVector>

#include <cstdint>

// One adapter the program can drive, as found among the HID interfaces.
struct AdapterEntry
{
    // The name older callers use for the adapter's link mode.
    using Kind = LinkMode;

    LinkMode kind = LinkMode::SpiBridge;
    int index = 0; // position among the adapters of its kind
    QString path;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    QString serialNumber;
    bool accessDenied = false;
    // Bridges only, when asked for: the version text, or why it is missing.
    QString firmwareText;
    bool firmwareRead = false;

    QString kindText() const;  // "SPI bridge" / "USB adapter"
    QString usbIdText() const; // "10c4:0033"
};

// Lists the adapters present (SPI bridges first, then USB adapters, each in
// the system's order) without widgets, for a command-line listing and for
// picking one adapter by path or by index.
class AdapterScan
{
public:
    // With `queryFirmware`, each bridge that opens is asked for its version
    // text (it gets the power packets of an open and a close).
    static QVector<AdapterEntry> present(bool queryFirmware);
    // The adapters of one kind, in the order the links count them.
    static QVector<AdapterEntry> ofKind(LinkMode kind);
    // "3" picks the fourth adapter of the kind, anything else is a path
    // that must be present. False when there is no such adapter.
    static bool resolve(LinkMode kind, const QString &pathOrIndex, AdapterEntry *entry);

private:
    static void readFirmware(AdapterEntry &entry);
};

#endif // ADAPTERSCAN_H

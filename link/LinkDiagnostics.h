// SPDX-License-Identifier: Apache-2.0
#ifndef LINKDIAGNOSTICS_H
#define LINKDIAGNOSTICS_H

#include "LinkMode.h"

#include <QString>

#include <cstdint>

class QHID_Basic_Class;

// Outcome of one chip identifier read.
struct ChipAnswer
{
    bool answered = false;
    uint16_t id = 0;
    qint64 elapsedMs = 0;
};

// Says in words what is behind a device object: which adapter the link is
// for, whether the chip answers its identifier read, and why a link that did
// not open could not. Knows no widgets, so a command-line tool prints the
// same texts the main window shows.
class LinkDiagnostics
{
public:
    explicit LinkDiagnostics(QHID_Basic_Class &device);

    LinkMode kind() const { return linkKind; }
    // "SPI bridge 10c4:0033", "USB adapter 10c4:82cd #0", "serial port /dev/ttyS0".
    QString adapterText() const;
    // Reads the identifier pair. A serial target gets a short answer limit:
    // a port with nothing attached must not hold the caller for seconds.
    ChipAnswer readChipId();
    // Why open() failed: adapter missing, node not accessible, port missing
    // or busy.
    QString openFailureReason() const;
    // Why an open link no longer answers: adapter gone, or a silent chip.
    QString lostLinkReason() const;

    // An adapter of the link's kind is listed (always true for a serial port).
    bool adapterPresent() const;

    static QString chipText(const ChipAnswer &answer);
    static QString firmwareText(bool expectedVersion);
    // Every adapter the program looks for, one per link mode.
    static QString lookedForText();

    static constexpr uint16_t Vendor = 0x10C4;
    static constexpr uint16_t UsbAdapterProduct = 0x82CD;
    static constexpr uint16_t SpiBridgeProduct = 0x0033;
    static constexpr int SerialIdentifyTimeoutMs = 300;
    static constexpr const char *UdevRuleFile = "packaging/70-tarnlink.rules";

private:
    // An adapter's interface listed but refused to this user.
    static QString accessDeniedReason(const QString &node);
    QString hidFailureReason() const;
    QString serialFailureReason() const;
    QString hidAdapterName() const;
    uint16_t productId() const;

    QHID_Basic_Class &device;
    LinkMode linkKind;
};

#endif // LINKDIAGNOSTICS_H

// SPDX-License-Identifier: Apache-2.0
#ifndef LINKREQUIREMENT_H
#define LINKREQUIREMENT_H

#include "LinkMode.h"

#include <QString>

#include <initializer_list>

class QHID_Basic_Class;

// The links an operation can run over. The links answer every call, also
// those they have no means for (the USB and serial links "succeed" at
// bridge register reads without sending anything, the SPI bridge drops the
// USB adapter's RF commands), so an operation checks this before it sends
// anything and refuses with a text that names the link it needs.
class LinkRequirement
{
public:
    using Kind = LinkMode;

    LinkRequirement(const QString &operation, std::initializer_list<Kind> kinds);

    bool isMetBy(QHID_Basic_Class *device) const;
    // Where the link is chosen: the main window's Port menu, or the
    // command-line tool's option (named by the tool itself).
    enum class Hint { PortMenu, None };
    // "The CRC check needs the SPI link (Port > SPI); the link in use is
    // the USB link."
    QString unmetText(QHID_Basic_Class *device, Hint hint = Hint::PortMenu) const;
    // The same, followed by "Nothing was sent."; what the engines report.
    QString refusalText(QHID_Basic_Class *device, Hint hint = Hint::None) const;
    // "the SPI link (Port > SPI)", "the USB or UART link (Port > USB or UART)".
    QString neededLinksText(Hint hint = Hint::PortMenu) const;
    const QString &operation() const { return what; }

    // Menu name of a link kind as the Port menu and the status bar say it.
    static QString linkName(Kind kind);

private:
    bool allows(Kind kind) const;

    QString what;
    unsigned kindMask = 0;
};

#endif // LINKREQUIREMENT_H

// SPDX-License-Identifier: Apache-2.0
#include "LinkRequirement.h"

#include "QHID_Basic_Class.h"

#include <QCoreApplication>
#include <QStringList>

namespace {
// neededLinksText names the allowed kinds in this order, the Port menu's, whatever order the
// constructor got them in.
constexpr LinkRequirement::Kind MenuOrder[] = {LinkRequirement::Kind::UsbAdapter, LinkRequirement::Kind::SpiBridge,
                                               LinkRequirement::Kind::SerialPort};

// One bit per enum value: UsbAdapter 1, SpiBridge 2, SerialPort 4.
unsigned bitOf(LinkRequirement::Kind kind)
{
    return 1u << static_cast<unsigned>(kind);
}
} // namespace

// A kind listed twice sets its bit once; an empty list leaves the mask 0, so no device meets the
// requirement.
LinkRequirement::LinkRequirement(const QString &operation, std::initializer_list<Kind> kinds) : what(operation)
{
    for (Kind kind : kinds)
        kindMask |= bitOf(kind);
}

bool LinkRequirement::allows(Kind kind) const
{
    return (kindMask & bitOf(kind)) != 0;
}

bool LinkRequirement::isMetBy(QHID_Basic_Class *device) const
{
    // With no device object, the requirement is never met.
    return device && allows(device->linkMode());
}

QString LinkRequirement::linkName(Kind kind)
{
    switch (kind) {
    case Kind::UsbAdapter: return "USB";
    case Kind::SerialPort: return "UART";
    // SpiBridge falls through to the return below, so any value outside the switch's cases is
    // named SPI too.
    case Kind::SpiBridge: break;
    }
    return "SPI";
}

QString LinkRequirement::neededLinksText(Hint hint) const
{
    QStringList names;
    for (Kind kind : MenuOrder) {
        if (allows(kind))
            names << linkName(kind);
    }
    // For USB and UART the join gives "USB or UART"; with the menu hint both %1 take it: "the USB
    // or UART link (Port > USB or UART)".
    const QString joined = names.join(QCoreApplication::translate("LinkRequirement", " or "));
    if (hint == Hint::None)
        return QCoreApplication::translate("LinkRequirement", "the %1 link").arg(joined);
    return QCoreApplication::translate("LinkRequirement", "the %1 link (Port > %1)").arg(joined);
}

QString LinkRequirement::unmetText(QHID_Basic_Class *device, Hint hint) const
{
    const QString inUse =
        device ? QCoreApplication::translate("LinkRequirement", "the %1 link").arg(linkName(device->linkMode()))
               : QCoreApplication::translate("LinkRequirement", "no link");
    // The subject is translated here: the pages mark theirs for this context.
    const QString subject = QCoreApplication::translate("LinkRequirement", what.toUtf8().constData());
    return QCoreApplication::translate("LinkRequirement", "%1 needs %2; the link in use is %3.")
        .arg(subject, neededLinksText(hint), inUse);
}

QString LinkRequirement::refusalText(QHID_Basic_Class *device, Hint hint) const
{
    // Its default hint leaves out the Port menu path that unmetText adds by default.
    return unmetText(device, hint) + QCoreApplication::translate("LinkRequirement", " Nothing was sent.");
}

// SPDX-License-Identifier: Apache-2.0
#include "ListCommand.h"

#include "CliContext.h"
#include "CliOutput.h"
#include "CliResult.h"

#include "link/AdapterScan.h"
#include "link/LinkDiagnostics.h"
#include "link/QHID_SPI_Class.h"
#include "link/QHID_USB_Class.h"

#include <QJsonArray>
#include <QStringList>

namespace {
QJsonObject entryJson(const AdapterEntry &entry)
{
    // The serial is added only when the adapter reported one. An SPI bridge that is not
    // access-denied always gets a firmware key, which is null when the firmware could not be read.
    QJsonObject object{{"kind", entry.kindText()},
                       {"index", entry.index},
                       {"path", entry.path},
                       {"usbId", entry.usbIdText()},
                       {"accessDenied", entry.accessDenied}};
    if (!entry.serialNumber.isEmpty())
        object.insert("serial", entry.serialNumber);
    if (entry.kind == LinkMode::SpiBridge && !entry.accessDenied)
        object.insert("firmware", entry.firmwareRead ? entry.firmwareText : QJsonValue());
    return object;
}

QString entryLine(const AdapterEntry &entry)
{
    // The kind is padded to 11 columns so that the paths of the listed adapters line up, with two
    // spaces between columns.
    QString line = QString("%1  %2  %3  %4")
                       .arg(entry.index)
                       .arg(entry.kindText().leftJustified(11), entry.path, entry.usbIdText());
    if (!entry.serialNumber.isEmpty())
        line += ListCommand::tr("  serial %1").arg(entry.serialNumber);
    // An access-denied adapter gets the platform's own wording and no firmware. Firmware text is
    // quoted only when it was actually read; otherwise it is shown without quotes.
    if (entry.accessDenied)
#ifdef Q_OS_WIN
        line += ListCommand::tr("  held by another program");
#else
        line += ListCommand::tr("  no permission");
#endif
    else if (entry.kind == LinkMode::SpiBridge)
        line += entry.firmwareRead ? ListCommand::tr("  firmware \"%1\"").arg(entry.firmwareText)
                                   : ListCommand::tr("  firmware %1").arg(entry.firmwareText);
    return line;
}

// Why nothing can be used, in the words the main window uses.
QString noAdapterReason(const QVector<AdapterEntry> &entries)
{
    // With no entries at all, the text says what was looked for. Otherwise each kind of link that
    // appears in the list is asked why it cannot open, and the reasons are joined with "; ".
    if (entries.isEmpty())
        return ListCommand::tr("no adapter found. %1").arg(LinkDiagnostics::lookedForText());
    QStringList reasons;
    // These link objects are never opened here; they exist only so that LinkDiagnostics can give
    // each kind's open-failure reason.
    QHID_SPI_Class bridge;
    QHID_USB_Class usbAdapter;
    bool bridgeListed = false;
    bool usbListed = false;
    for (const AdapterEntry &entry : entries) {
        bridgeListed = bridgeListed || entry.kind == LinkMode::SpiBridge;
        usbListed = usbListed || entry.kind == LinkMode::UsbAdapter;
    }
    if (bridgeListed)
        reasons << LinkDiagnostics(bridge).openFailureReason();
    if (usbListed)
        reasons << LinkDiagnostics(usbAdapter).openFailureReason();
    return ListCommand::tr("no adapter: %1").arg(reasons.join("; "));
}
} // namespace

CliExit ListCommand::run(const CliContext &context)
{
    const QVector<AdapterEntry> entries = AdapterScan::present(true);
    QJsonArray adapters;
    QStringList lines;
    bool usable = false;
    for (const AdapterEntry &entry : entries) {
        adapters.append(entryJson(entry));
        lines << entryLine(entry);
        // One adapter that is not access-denied is enough for the command to succeed.
        usable = usable || !entry.accessDenied;
    }
    const QJsonObject fields{{"adapters", adapters}};
    if (usable) {
        context.output.result(CliResult::success("list", lines.join('\n'), fields));
        return CliExit::Success;
    }
    // In text mode, listed but unusable adapters are still printed before the failure line. In
    // JSON they appear only in the result's fields.
    if (!lines.isEmpty() && !context.output.isJson())
        context.output.plain(lines.join('\n'));
    context.output.result(CliResult::failure("list", CliExit::NoAdapter, noAdapterReason(entries), fields));
    return CliExit::NoAdapter;
}

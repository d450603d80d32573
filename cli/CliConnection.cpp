// SPDX-License-Identifier: Apache-2.0
#include "CliConnection.h"

#include "CliLog.h"

#include "download/DownloadChecks.h"
#include "link/AdapterScan.h"
#include "link/LinkDiagnostics.h"
#include "link/LinkFactory.h"
#include "link/QHID_Basic_Class.h"

// Only stores the choice and the simulated port data; nothing is opened until open() is called.
CliConnection::CliConnection(const CliLinkChoice &choice, const QString &simulatedPort,
                             const QString &simulatedPortProblem)
    : linkChoice(choice), simulatedPort(simulatedPort), simulatedPortProblem(simulatedPortProblem)
{}

CliConnection::~CliConnection()
{
    // linkDevice stays null when open() never ran or the adapter could not be resolved, so both
    // checks are needed before closing.
    if (linkDevice && linkDevice->isOpen())
        linkDevice->close();
}

CliExit CliConnection::open(QString *reason)
{
    // The first call picks the serial or HID path and caches both result and reason. Later calls,
    // for example on each batch line, return that first outcome without retrying the open.
    if (!attempted) {
        attempted = true;
        openResult = linkChoice.link == LinkMode::SerialPort ? openSerial(&openReason) : openHid(&openReason);
        qCDebug(lcCli) << "link" << linkChoice.linkName() << "open:" << exitNumber(openResult) << openReason;
    }
    *reason = openReason;
    return openResult;
}

CliExit CliConnection::openChip(QString *reason)
{
    const CliExit opened = open(reason);
    // The chip check runs only after a successful open with the check enabled. If the chip does
    // not answer, its failure text is already in *reason, and failureExit appends the cause and
    // picks DeviceFailure or Lost.
    if (opened != CliExit::Success || !linkChoice.chipCheck || chipAnswers(linkDevice.get(), reason))
        return opened;
    return failureExit(reason);
}

bool CliConnection::chipAnswers(QHID_Basic_Class *device, QString *reason)
{
    const QString failure = DownloadChecks(device).checkChipId();
    qCDebug(lcCli) << "chip identifier check:" << (failure.isEmpty() ? QString("pass") : failure);
    // An empty failure text from checkChipId means the chip answered with a known identifier.
    if (failure.isEmpty())
        return true;
    *reason = failure;
    return false;
}

CliExit CliConnection::openHid(QString *reason)
{
    // With no adapter given, chosenPath stays empty and the link settings get an empty path. When
    // a given adapter cannot be resolved, the result is NoAdapter and no device object is made.
    if (!linkChoice.adapter.isEmpty()) {
        AdapterEntry entry;
        if (!AdapterScan::resolve(linkChoice.link, linkChoice.adapter, &entry)) {
            const bool usb = linkChoice.link == LinkMode::UsbAdapter;
            *reason = usb ? tr("no USB adapter \"%1\" present (\"tarnlink-cli list\" shows the adapters)")
                                .arg(linkChoice.adapter)
                          : tr("no SPI bridge \"%1\" present (\"tarnlink-cli list\" shows the adapters)")
                                .arg(linkChoice.adapter);
            return CliExit::NoAdapter;
        }
        // Kept so failureExit can later resolve the same node again and tell whether this adapter
        // has gone.
        chosenPath = entry.path;
    }
    linkDevice = LinkFactory::create(linkChoice.link, linkChoice.linkSettings(chosenPath));
    if (linkDevice->open())
        return CliExit::Success;
    *reason = LinkDiagnostics(*linkDevice).openFailureReason();
    return CliExit::NoAdapter;
}

CliExit CliConnection::openSerial(QString *reason)
{
    const QString port = linkChoice.uart.portName.isEmpty() ? simulatedPort : linkChoice.uart.portName;
    // This is checked before the missing-port case, so under --sim a target that failed to start
    // is reported as NoAdapter with its reason rather than as a usage error.
    if (port.isEmpty() && !simulatedPortProblem.isEmpty()) {
        *reason = tr("the simulated serial target did not start: %1").arg(simulatedPortProblem);
        return CliExit::NoAdapter;
    }
    if (port.isEmpty()) {
        *reason = tr("the serial link needs --port DEV");
        return CliExit::Usage;
    }
    // The serial link takes no HID path; the port is set afterwards, so an explicit --port wins
    // over the simulated one.
    LinkSettings settings = linkChoice.linkSettings(QString());
    settings.uart.portName = port;
    linkDevice = LinkFactory::create(linkChoice.link, settings);
    if (linkDevice->open())
        return CliExit::Success;
    *reason = LinkDiagnostics(*linkDevice).openFailureReason();
    return CliExit::NoAdapter;
}

CliExit CliConnection::failureExit(QString *detail) const
{
    // Without a device object there is nothing to probe, so the failure is reported as the
    // device's own.
    if (!linkDevice)
        return CliExit::DeviceFailure;
    if (linkChoice.link == LinkMode::SerialPort)
        return silenceExit(*linkDevice, detail);
    const LinkDiagnostics diagnostics(*linkDevice);
    bool present = diagnostics.adapterPresent();
    // The link may report an adapter of its kind while the chosen node has vanished. Resolving
    // chosenPath again turns that case into Lost.
    if (present && !chosenPath.isEmpty()) {
        AdapterEntry entry;
        present = AdapterScan::resolve(linkChoice.link, chosenPath, &entry);
    }
    if (present)
        return silenceExit(*linkDevice, detail);
    *detail += QString(" (%1)").arg(diagnostics.lostLinkReason());
    return CliExit::Lost;
}

CliExit CliConnection::silenceExit(QHID_Basic_Class &device, QString *detail)
{
    LinkDiagnostics diagnostics(device);
    // If the adapter is still there and the chip answers a probe read of its identifier, the
    // earlier failure was the device's own. If the probe goes unanswered, it counts as a time-out.
    if (diagnostics.readChipId().answered)
        return CliExit::DeviceFailure;
    *detail += tr(" (time-out: %1)").arg(diagnostics.lostLinkReason());
    return CliExit::Lost;
}

// SPDX-License-Identifier: Apache-2.0
#include "CliLinkChoice.h"

#include "CliNumber.h"
#include "CliRequest.h"

#include <QHash>

namespace {
// Looks an option's text up in a table of accepted spellings and stores the mapped value. An
// option that is not given leaves `value` at its default and counts as success. Example: --parity
// odd stores OddParity, while --parity weird fails with "--parity takes even|mark|none|odd|space,
// not \"weird\"". The keys are sorted because QHash keeps no order.
template<typename T>
bool pick(const CliRequest &request, const QString &option, const QHash<QString, T> &table, T *value, QString *error)
{
    if (!request.isSet(option))
        return true;
    const QString given = request.value(option);
    if (!table.contains(given)) {
        QStringList known = table.keys();
        known.sort();
        *error = CliLinkChoice::tr("--%1 takes %2, not \"%3\"").arg(option, known.join("|"), given);
        return false;
    }
    *value = table.value(given);
    return true;
}
} // namespace

// Builds the whole choice in a local and copies it to `choice` only at the end, so on any failure
// `*choice` is untouched. `error` names the first problem in this order: link, data-bits, parity,
// stop-bits, flow, usb-timing, the usb-timing combination, baud, the serial combination, then
// adapter.
bool CliLinkChoice::fromRequest(const CliRequest &request, CliLinkChoice *choice, QString *error)
{
    // The tables are function statics, built once on the first call. Their keys are the exact
    // command-line spellings, so matching is case-sensitive.
    static const QHash<QString, LinkMode> links{
        {"spi", LinkMode::SpiBridge}, {"usb", LinkMode::UsbAdapter}, {"uart", LinkMode::SerialPort}};
    static const QHash<QString, QSerialPortPlus::DataBits> dataBits{{"5", QSerialPortPlus::Data5},
                                                                    {"6", QSerialPortPlus::Data6},
                                                                    {"7", QSerialPortPlus::Data7},
                                                                    {"8", QSerialPortPlus::Data8}};
    static const QHash<QString, QSerialPortPlus::Parity> parities{{"none", QSerialPortPlus::NoParity},
                                                                  {"even", QSerialPortPlus::EvenParity},
                                                                  {"odd", QSerialPortPlus::OddParity},
                                                                  {"space", QSerialPortPlus::SpaceParity},
                                                                  {"mark", QSerialPortPlus::MarkParity}};
    static const QHash<QString, QSerialPortPlus::StopBits> stopBits{{"1", QSerialPortPlus::OneStop},
                                                                    {"2", QSerialPortPlus::TwoStop}};
    static const QHash<QString, QSerialPortPlus::FlowControl> flows{{"none", QSerialPortPlus::NoFlowControl},
                                                                    {"hardware", QSerialPortPlus::HardwareControl},
                                                                    {"software", QSerialPortPlus::SoftwareControl}};
    CliLinkChoice result;
    if (!pick(request, "link", links, &result.link, error)
        || !pick(request, "data-bits", dataBits, &result.uart.dataBits, error)
        || !pick(request, "parity", parities, &result.uart.parity, error)
        || !pick(request, "stop-bits", stopBits, &result.uart.stopBits, error)
        || !pick(request, "flow", flows, &result.uart.flowControl, error))
        return false;
    // "fast" maps to false, which means waiting for answers; "fixed" maps to true, which means the
    // fixed pauses.
    static const QHash<QString, bool> usbTimings{{"fast", false}, {"fixed", true}};
    if (!pick(request, "usb-timing", usbTimings, &result.usbFixedPauses, error))
        return false;
    // The check uses the parsed link, which defaults to SpiBridge, so --usb-timing without --link
    // usb is refused.
    if (request.isSet("usb-timing") && result.link != LinkMode::UsbAdapter) {
        *error = tr("--usb-timing applies to --link usb");
        return false;
    }
    result.chipCheck = !request.isSet("no-chip-check");
    result.adapter = request.value("adapter");
    result.uart.portName = request.value("port");
    // The preset problem text is shown when parse succeeds but yields 0, since parse reports only
    // form and overflow errors. Example: --baud 0 gives "... not \"0\": must be above 0", while
    // --baud 0x80000000 gives parse's "larger than 2147483647".
    if (request.isSet("baud")) {
        QString problem = tr("must be above 0");
        // The maximum 0x7FFFFFFF keeps the value within qint32 for the cast below.
        const auto baud = CliNumber::parse(request.value("baud"), 0x7FFFFFFF, &problem);
        if (!baud || *baud == 0) {
            *error = tr("--baud takes a positive number, not \"%1\": %2").arg(request.value("baud"), problem);
            return false;
        }
        result.uart.baudRate = qint32(*baud);
    }
    // Any serial option needs the UART link. A bad value in one of them has already failed above,
    // so a value error is reported before this combination error.
    const bool serialOptions = request.isSet("port") || request.isSet("baud") || request.isSet("data-bits")
                               || request.isSet("parity") || request.isSet("stop-bits") || request.isSet("flow");
    if (serialOptions && result.link != LinkMode::SerialPort) {
        *error = tr("--port, --baud and the other serial options need --link uart");
        return false;
    }
    // --adapter is refused only with the serial link; with SPI or USB its text is kept as given.
    if (request.isSet("adapter") && result.link == LinkMode::SerialPort) {
        *error = tr("--adapter chooses a HID adapter; the serial link takes --port");
        return false;
    }
    *choice = result;
    return true;
}

QString CliLinkChoice::linkName() const
{
    // Maps the link back to its --link spelling. SpiBridge, and any value outside the enum, falls
    // through to "spi".
    switch (link) {
    case LinkMode::UsbAdapter: return "usb";
    case LinkMode::SerialPort: return "uart";
    case LinkMode::SpiBridge: break;
    }
    return "spi";
}

LinkSettings CliLinkChoice::linkSettings(const QString &adapterPath) const
{
    // The USB and SPI settings both get the same adapter path, whatever `link` is, and the UART
    // settings are copied whole.
    LinkSettings settings;
    settings.usb.adapterPath = adapterPath.toStdString();
    settings.usb.fixedPauses = usbFixedPauses;
    settings.spi.adapterPath = adapterPath.toStdString();
    settings.uart = uart;
    return settings;
}

QString CliLinkChoice::refusesReads32() const
{
    // Only the SPI bridge refuses; an empty string means the command may go on.
    if (link != LinkMode::SpiBridge)
        return QString();
    return tr("needs 32-bit register reads, which the SPI bridge does not have: use --link usb or --link uart");
}

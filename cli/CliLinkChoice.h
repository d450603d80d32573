// SPDX-License-Identifier: Apache-2.0
#ifndef CLILINKCHOICE_H
#define CLILINKCHOICE_H

#include "link/LinkMode.h"
#include "link/LinkSettings.h"

#include <QCoreApplication>
#include <QString>

class CliRequest;

// Which link and adapter the connection options ask for.
struct CliLinkChoice
{
    Q_DECLARE_TR_FUNCTIONS(CliLinkChoice)

public:
    LinkMode link = LinkMode::SpiBridge;
    QString adapter; // path or index; empty: the first that opens
    // The serial link's port and line; no port: the simulated target's.
    UartSettings uart;
    // USB link: the adapter's old fixed pauses instead of waiting for answers.
    bool usbFixedPauses = false;
    // Chip commands first check the chip identifier; --no-chip-check skips
    // that for the bring-up of a chip the check does not know.
    bool chipCheck = true;

    // False with a message naming the bad option.
    static bool fromRequest(const CliRequest &request, CliLinkChoice *choice, QString *error);
    QString linkName() const;
    // What the factory makes the link with; `adapterPath` is the adapter
    // the --adapter option resolved to (empty: the first that opens).
    LinkSettings linkSettings(const QString &adapterPath) const;
    // Why a command reading 32-bit registers cannot run over this link, said
    // before anything is sent; empty when it can (the SPI bridge has no
    // 32-bit register read).
    QString refusesReads32() const;
};

#endif // CLILINKCHOICE_H

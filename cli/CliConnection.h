// SPDX-License-Identifier: Apache-2.0
#ifndef CLICONNECTION_H
#define CLICONNECTION_H

#include "CliExit.h"
#include "CliLinkChoice.h"

#include <QCoreApplication>
#include <QString>

#include <memory>

class QHID_Basic_Class;

// The one device object of a run (or of a whole batch): made for the chosen
// link, opened on first use, closed at the end.
class CliConnection
{
    Q_DECLARE_TR_FUNCTIONS(CliConnection)

public:
    // `simulatedPort`: the serial target's port under --sim, used when no
    // --port is given; `simulatedPortProblem`: why that target has none.
    CliConnection(const CliLinkChoice &choice, const QString &simulatedPort, const QString &simulatedPortProblem);
    ~CliConnection();
    CliConnection(const CliConnection &) = delete;
    CliConnection &operator=(const CliConnection &) = delete;

    // Opens the link once; later calls give the first outcome again.
    // Success, NoAdapter (missing, no permission, port busy) or Usage.
    CliExit open(QString *reason);
    // open(), then, for a command that talks to the chip, the download
    // page's chip identifier check (unless --no-chip-check). Checked on every
    // call: in a batch the chip may go between lines.
    CliExit openChip(QString *reason);
    QHID_Basic_Class *device() const { return linkDevice.get(); }
    const CliLinkChoice &choice() const { return linkChoice; }

    // What a failed operation means: Lost when the adapter has gone away
    // meanwhile, else a failure the device reported.
    CliExit failureExit(QString *detail) const;

    // The chip identifier check on `device`: Success, or its failure text in
    // *reason. The caller tells the exit from the failure.
    static bool chipAnswers(QHID_Basic_Class *device, QString *reason);
    // For an adapter still present: Lost when a probe read of the chip
    // identifier gets no answer (a time-out), else DeviceFailure.
    static CliExit silenceExit(QHID_Basic_Class &device, QString *detail);

private:
    CliExit openHid(QString *reason);
    CliExit openSerial(QString *reason);

    CliLinkChoice linkChoice;
    QString simulatedPort;
    QString simulatedPortProblem;
    std::unique_ptr<QHID_Basic_Class> linkDevice;
    bool attempted = false;
    CliExit openResult = CliExit::Success;
    QString openReason;
    QString chosenPath;
};

#endif // CLICONNECTION_H

// SPDX-License-Identifier: Apache-2.0
#ifndef CLIRESULT_H
#define CLIRESULT_H

#include "CliExit.h"

#include <QJsonObject>
#include <QString>

// The outcome of one command (or of one adapter in gang programming): what
// a person reads and what a script parses.
struct CliResult
{
    QString command;
    CliExit exit = CliExit::Success;
    QString error;      // why it failed; empty on success
    QString text;       // human output on success (may span lines)
    QJsonObject fields; // JSON fields of the command itself

    bool ok() const { return exit == CliExit::Success; }

    static CliResult success(const QString &command, const QString &text, const QJsonObject &fields = {});
    static CliResult failure(const QString &command, CliExit exit, const QString &error,
                             const QJsonObject &fields = {});
    // {"command", "ok", "exit", "error" (failures only)} and the fields.
    QJsonObject toJson() const;
};

#endif // CLIRESULT_H

// SPDX-License-Identifier: Apache-2.0
#include "CliResult.h"

// The exit field keeps its default of Success, so ok() is true and toJson() leaves out "error".
CliResult CliResult::success(const QString &command, const QString &text, const QJsonObject &fields)
{
    CliResult result;
    result.command = command;
    result.text = text;
    result.fields = fields;
    return result;
}

CliResult CliResult::failure(const QString &command, CliExit exit, const QString &error, const QJsonObject &fields)
{
    CliResult result;
    result.command = command;
    result.exit = exit;
    result.error = error;
    result.fields = fields;
    return result;
}

// The command's own fields go in first, and command, ok and exit are then written over them. A
// field of the same name is therefore replaced. "error" is added only when the exit is not
// Success.
QJsonObject CliResult::toJson() const
{
    QJsonObject object = fields;
    object.insert("command", command);
    object.insert("ok", ok());
    object.insert("exit", exitNumber(exit));
    if (!ok())
        object.insert("error", error);
    return object;
}

// SPDX-License-Identifier: Apache-2.0
#include "CliRunner.h"

#include "BatchCommand.h"
#include "CliContext.h"
#include "ChipCheckCommand.h"
#include "CliRequest.h"
#include "DownloadCommand.h"
#include "ListCommand.h"
#include "RecordsCommand.h"
#include "RegCommand.h"
#include "RegDiffCommand.h"
#include "RegExportCommand.h"
#include "RegFileCommand.h"
#include "RegWatchCommand.h"
#include "RfCommand.h"

CliExit CliRunner::run(const CliContext &context)
{
    // The exact names are tested before the prefix tests. That way "reg dump", "reg diff", "reg
    // export" and "reg watch" reach their own commands, and only the remaining "reg " names fall
    // through to RegCommand. Moving a startsWith test higher would capture those names.
    const QString name = context.request.command()->name;
    if (name == "list")
        return ListCommand::run(context);
    if (name == "reg dump" || name == "reg load" || name == "reg check")
        return RegFileCommand::run(context);
    if (name == "reg diff")
        return RegDiffCommand::run(context);
    if (name == "reg export")
        return RegExportCommand::run(context);
    if (name == "reg watch")
        return RegWatchCommand::run(context);
    if (name.startsWith("reg "))
        return RegCommand::run(context);
    if (name == "flash" || name == "otp")
        return DownloadCommand::run(context);
    if (name == "crc-check" || name == "mbist")
        return ChipCheckCommand::run(context);
    if (name.startsWith("rf "))
        return RfCommand::run(context);
    if (name == "records" || name == "records export")
        return RecordsCommand::run(context);
    if (name == "batch")
        return BatchCommand::run(context);
    // A name that no branch matches returns Usage without reporting any result.
    return CliExit::Usage;
}

// SPDX-License-Identifier: Apache-2.0
#ifndef CLILOG_H
#define CLILOG_H

#include <QLoggingCategory>

// Logging category of the command-line tool.
Q_DECLARE_LOGGING_CATEGORY(lcCli)

// Where the engines' log lines (the tarnlink.* categories) go in a run of
// the tool: nowhere by default, so standard error holds only the tool's own
// messages; every level to standard error with --verbose. QT_LOGGING_RULES
// and QT_MESSAGE_PATTERN still override this, for the developer.
class CliLog
{
public:
    static void apply(bool verbose);
};

#endif // CLILOG_H

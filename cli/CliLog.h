#ifndef CLILOG_H
#define CLILOG_H

#include <QLoggingCategory>

// Logging category of the command-line tool.
Q_DECLARE_LOGGING_CATEGORY(lcCli)

#endif // CLILOG_H

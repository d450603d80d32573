#ifndef CLIAPP_H
#define CLIAPP_H

#include <QStringList>

// One run of tarnlink-cli: takes the command line apart, builds the
// simulated bench when asked, opens the connection on demand and runs the
// command. Returns the process exit code.
class CliApp
{
public:
    static int run(const QStringList &arguments);
};

#endif // CLIAPP_H

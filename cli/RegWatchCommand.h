// SPDX-License-Identifier: Apache-2.0
#ifndef REGWATCHCOMMAND_H
#define REGWATCHCOMMAND_H

#include "CliExit.h"

#include <QString>

#include <optional>

struct CliContext;

// "reg watch TYPE ADDR [--width 8|32] [--interval MS] [--count N]": polls
// one register through the register engine's watch and prints a line with
// a time stamp for each change, until N changes, --timeout, or a signal.
class RegWatchCommand
{
public:
    static CliExit run(const CliContext &context);

    static constexpr int MaximumIntervalMs = 3600 * 1000;

private:
    struct Settings
    {
        int intervalMs = 0;
        std::optional<quint32> count;
        std::optional<int> timeoutSeconds;
    };
    static bool parseSettings(const CliContext &context, Settings *settings, QString *error);
};

#endif // REGWATCHCOMMAND_H

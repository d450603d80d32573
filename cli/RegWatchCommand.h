// SPDX-License-Identifier: Apache-2.0
#ifndef REGWATCHCOMMAND_H
#define REGWATCHCOMMAND_H

#include "CliExit.h"
#include "CliResult.h"
#include "RegCommand.h"

#include "regs/RegWatch.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

struct CliContext;

// "reg watch TYPE ADDR [--width 8|32] [--interval MS] [--count N]": polls
// one register through the register engine's watch and prints a line with
// a time stamp for each change, until N changes, --timeout, or a signal.
class RegWatchCommand
{
    Q_DECLARE_TR_FUNCTIONS(RegWatchCommand)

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
    struct Outcome
    {
        quint32 changes = 0;
        int polls = 0;
        bool timedOut = false;
        RegWatch::StopReason reason = RegWatch::StopReason::Requested;
        QString message;
    };
    // The lines of one watch.
    struct Printer
    {
        const CliContext &context;
        RegCommand::Target target;
        int intervalMs = 0;

        QString where() const;
        QJsonObject baseFields() const;
        void start(quint32 value, const QDateTime &time) const;
        void change(quint32 previous, quint32 value, const QDateTime &time) const;
    };

    static bool parseSettings(const CliContext &context, Settings *settings, QString *error);
    static Outcome runWatch(const CliContext &context, const Printer &printer, const Settings &settings);
    static CliResult endResult(const CliContext &context, const Printer &printer, const Settings &settings,
                               const Outcome &outcome);
};

#endif // REGWATCHCOMMAND_H

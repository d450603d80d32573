// SPDX-License-Identifier: Apache-2.0
#ifndef CLICOMMANDINFO_H
#define CLICOMMANDINFO_H

#include <QString>
#include <QStringList>
#include <QVector>

// One subcommand: its words, how many arguments it takes, the options it
// accepts besides the connection options, and its help text.
struct CliCommandInfo
{
    QString name; // "reg read"
    int minArgs = 0;
    int maxArgs = 0;
    QStringList options; // command options it accepts
    bool needsDevice = true;
    QString usage;   // "reg read TYPE ADDR [--width 8|32]"
    QString summary; // one line for the command list
    QString details; // the rest of its --help

    // Every command the program knows, in help order.
    static const QVector<CliCommandInfo> &all();
    static const CliCommandInfo *find(const QString &name);
    // Words that only start a command ("reg", "rf").
    static bool isGroup(const QString &word);
};

#endif // CLICOMMANDINFO_H

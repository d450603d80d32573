// SPDX-License-Identifier: Apache-2.0
#ifndef CLIREQUEST_H
#define CLIREQUEST_H

#include "CliCommandInfo.h"

#include <QCoreApplication>
#include <QHash>
#include <QString>
#include <QStringList>

// One command line (or one batch line) taken apart: the command, its
// arguments and the options given. Knows nothing of devices.
class CliRequest
{
    Q_DECLARE_TR_FUNCTIONS(CliRequest)

public:
    // `arguments` without the program name. In a batch line the connection
    // options are refused: they belong to the batch as a whole.
    static CliRequest parse(const QStringList &arguments, bool batchLine = false);

    bool isValid() const { return error.isEmpty(); }
    QString errorText() const { return error; }
    // --help given, or the command "help"; helpTopic() names what to explain.
    bool wantsHelp() const { return helpWanted; }
    QString helpTopic() const { return topic; }
    // --version given (and nothing else).
    bool wantsVersion() const { return versionWanted; }

    const CliCommandInfo *command() const { return info; }
    const QStringList &arguments() const { return args; }
    bool isSet(const QString &option) const { return optionValues.contains(option); }
    QString value(const QString &option) const { return optionValues.value(option).value(0); }
    QStringList values(const QString &option) const { return optionValues.value(option); }

    // Options that choose and open the connection.
    static const QStringList &connectionOptions();
    // Options of the output, valid everywhere.
    static const QStringList &outputOptions();
    // Every option the parser takes, without dashes.
    static QStringList knownOptions();

private:
    QString error;
    bool helpWanted = false;
    bool versionWanted = false;
    QString topic;
    const CliCommandInfo *info = nullptr;
    QStringList args;
    QHash<QString, QStringList> optionValues;
};

#endif // CLIREQUEST_H

// SPDX-License-Identifier: Apache-2.0
#ifndef CLIHELP_H
#define CLIHELP_H

#include <QCoreApplication>
#include <QString>

struct CliCommandInfo;

// The --help texts: the program's, a command group's, or one command's.
class CliHelp
{
    Q_DECLARE_TR_FUNCTIONS(CliHelp)

public:
    // Empty topic: the program's help. Unknown topic: empty string.
    static QString text(const QString &topic);

private:
    static QString summaryOf(const CliCommandInfo &info);
    static QString programText();
    static QString commandText(const QString &name);
    static QString groupText(const QString &group);
    static QString commonOptionsText();
    static QString optionsReferenceText();
    static QString numbersText();
    static QString exitCodesText();
};

#endif // CLIHELP_H

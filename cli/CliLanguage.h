// SPDX-License-Identifier: Apache-2.0
#ifndef CLILANGUAGE_H
#define CLILANGUAGE_H

#include "i18n/AppTranslation.h"

#include <QStringList>

// The language of one run of tarnlink-cli. The messages locale decides, as
// for any command-line tool: LC_ALL, else LC_MESSAGES, else LANG; a C or
// POSIX locale (C.UTF-8 too) is English whatever LANGUAGE says. Without any
// of them: English on Linux (the C locale), the user's own setting on
// Windows, where these variables are rarely set. With --json
// the whole run is English: its lines carry engine texts that scripts
// compare, and its messages on standard error match them.
class CliLanguage
{
public:
    // `arguments` without the program name.
    static AppTranslation::Language of(const QStringList &arguments);
    static AppTranslation::Language ofEnvironment();
    // Catalogs a run loads: its own and the window's, whose engine texts it prints.
    static QStringList catalogs();
};

#endif // CLILANGUAGE_H

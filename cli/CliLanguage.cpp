// SPDX-License-Identifier: Apache-2.0
#include "CliLanguage.h"

#include <QByteArray>
#include <QLocale>

AppTranslation::Language CliLanguage::of(const QStringList &arguments)
{
    if (arguments.contains("--json"))
        return AppTranslation::Language::English;
    return ofEnvironment();
}

AppTranslation::Language CliLanguage::ofEnvironment()
{
    QByteArray messages = qgetenv("LC_ALL");
    if (messages.isEmpty())
        messages = qgetenv("LC_MESSAGES");
    if (messages.isEmpty())
        messages = qgetenv("LANG");
    // Qt lets LANGUAGE override C.UTF-8; gettext does not.
    if (messages.isEmpty() || messages == "C" || messages == "POSIX" || messages.startsWith("C."))
        return AppTranslation::Language::English;
    return AppTranslation::languageOfLocale(QLocale::system());
}

QStringList CliLanguage::catalogs()
{
    return {"tarnlink", "tarnlink-cli"};
}

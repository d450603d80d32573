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

namespace {
QByteArray messagesLocale()
{
    QByteArray messages = qgetenv("LC_ALL");
    if (messages.isEmpty())
        messages = qgetenv("LC_MESSAGES");
    if (messages.isEmpty())
        messages = qgetenv("LANG");
    return messages;
}

#ifdef Q_OS_WIN
// Qt's system locale on Windows is the user's setting, not the variables:
// read them as Qt reads them on Linux (the first of LANGUAGE first).
AppTranslation::Language languageOfVariables(const QByteArray &messages)
{
    QByteArray name = qgetenv("LANGUAGE").split(':').first();
    if (name.isEmpty())
        name = messages;
    const int end = name.indexOf('.') >= 0 ? name.indexOf('.') : name.indexOf('@');
    return AppTranslation::languageOfLocale(QLocale(QString::fromLatin1(end >= 0 ? name.left(end) : name)));
}
#endif
} // namespace

AppTranslation::Language CliLanguage::ofEnvironment()
{
    const QByteArray messages = messagesLocale();
#ifdef Q_OS_WIN
    if (messages.isEmpty())
        return AppTranslation::languageOfLocale(QLocale::system());
#endif
    // Qt lets LANGUAGE override C.UTF-8; gettext does not.
    if (messages.isEmpty() || messages == "C" || messages == "POSIX" || messages.startsWith("C."))
        return AppTranslation::Language::English;
#ifdef Q_OS_WIN
    return languageOfVariables(messages);
#else
    return AppTranslation::languageOfLocale(QLocale::system());
#endif
}

QStringList CliLanguage::catalogs()
{
    return {"tarnlink", "tarnlink-cli"};
}

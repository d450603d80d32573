// SPDX-License-Identifier: Apache-2.0
#include "AppTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QTranslator>

namespace {
Q_LOGGING_CATEGORY(lcTranslation, "tarnlink.i18n")

const char *const EnglishCode = "en";
const char *const ChineseCode = "zh_CN";
const char *const OurFolder = ":/translations";
// Qt's catalog of its standard dialogs and buttons (qttranslations5-l10n).
const char *const QtCatalog = "qtbase";
} // namespace

AppTranslation::AppTranslation(const QStringList &catalogs, QObject *parent) : QObject(parent), catalogNames(catalogs)
{}

AppTranslation::~AppTranslation()
{
    // Translators are taken out of the application before the vector's unique_ptrs delete them, so
    // Qt is never left pointing at a freed translator.
    removeInstalled();
}

AppTranslation::Language AppTranslation::languageOfLocale(const QLocale &locale)
{
    // Any Chinese locale, whatever its script or territory, maps to Chinese.
    return locale.language() == QLocale::Chinese ? Language::Chinese : Language::English;
}

AppTranslation::Language AppTranslation::choose(const QString &savedChoice, const QLocale &system)
{
    // The match is exact: only "zh_CN" and "en" are honoured, and an empty or other value, e.g.
    // "zh_TW", follows the system locale.
    if (savedChoice == QLatin1String(ChineseCode))
        return Language::Chinese;
    if (savedChoice == QLatin1String(EnglishCode))
        return Language::English;
    return languageOfLocale(system);
}

QString AppTranslation::code(Language language)
{
    return QString::fromLatin1(language == Language::Chinese ? ChineseCode : EnglishCode);
}

bool AppTranslation::apply(Language language)
{
    // Removing first means a switch never stacks catalogs; English then leaves none installed and
    // always returns true.
    removeInstalled();
    current = language;
    if (language == Language::English)
        return true;
    bool complete = true;
    for (const QString &catalog : qAsConst(catalogNames))
        complete = install(QString("%1_%2").arg(catalog, ChineseCode), OurFolder) && complete;
    const QString qtFolder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    if (!install(QString("%1_%2").arg(QtCatalog, ChineseCode), qtFolder))
        qCWarning(lcTranslation, "Qt's own Chinese catalog is missing in %s; standard buttons stay English",
                  qUtf8Printable(qtFolder));
    return complete;
}

void AppTranslation::removeInstalled()
{
    for (const auto &translator : installed)
        QCoreApplication::removeTranslator(translator.get());
    installed.clear();
}

bool AppTranslation::install(const QString &name, const QString &folder)
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(name, folder)) {
        // Only a missing built-in catalog warns here; apply() gives its own warning for Qt's
        // catalog.
        if (folder == QLatin1String(OurFolder))
            qCWarning(lcTranslation, "translation catalog %s is not built in", qUtf8Printable(name));
        return false;
    }
    // The application gets a raw pointer while the vector keeps ownership, which is why
    // removeInstalled() unregisters each one before clearing the vector.
    QCoreApplication::installTranslator(translator.get());
    installed.push_back(std::move(translator));
    return true;
}

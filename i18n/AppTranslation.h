// SPDX-License-Identifier: Apache-2.0
#ifndef APPTRANSLATION_H
#define APPTRANSLATION_H

#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QTranslator;

// The program's language, for the window and the command-line tool alike:
// installs our catalogs (embedded as :/translations/<catalog>_zh_CN.qm) and
// Qt's own for its standard buttons, and takes them away again on a switch.
// English is the source language and needs no catalog.
class AppTranslation : public QObject
{
    Q_OBJECT

public:
    enum class Language { English, Chinese };

    // catalogs: base names of our catalogs, e.g. "tarnlink", "tarnlink-cli".
    explicit AppTranslation(const QStringList &catalogs, QObject *parent = nullptr);
    ~AppTranslation() override;

    // zh* means Chinese; every other locale English.
    static Language languageOfLocale(const QLocale &locale);
    // A saved choice ("en", "zh_CN") wins; anything else follows the locale.
    static Language choose(const QString &savedChoice, const QLocale &system = QLocale::system());
    // The code saved for a language: "en" or "zh_CN".
    static QString code(Language language);

    // Installs the translators of the language (none for English). False when
    // one of our catalogs is missing; Qt's own is optional (a warning).
    bool apply(Language language);
    Language language() const { return current; }

private:
    void removeInstalled();
    bool install(const QString &name, const QString &folder);

    QStringList catalogNames;
    std::vector<std::unique_ptr<QTranslator>> installed;
    Language current = Language::English;
};

#endif // APPTRANSLATION_H

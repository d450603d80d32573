// SPDX-License-Identifier: Apache-2.0
#include "LanguageMenu.h"

#include "i18n/AppTranslation.h"

#include <QActionGroup>
#include <QMenuBar>

namespace {
// Each language is offered under its own name, whatever the window speaks.
struct LanguageEntry
{
    AppTranslation::Language language;
    const char *name;
    const char *objectName;
};
// The order here is the order of the menu's entries. The object names stay the same in every
// language, so an action can be found without its text.
const LanguageEntry Entries[] = {
    {AppTranslation::Language::English, "English", "actionLanguageEnglish"},
    {AppTranslation::Language::Chinese, "\xe4\xb8\xad\xe6\x96\x87", "actionLanguageChinese"},
};
} // namespace

// The translation is a child of this object and is deleted with it. The saved code is turned into
// a language and installed before any of the window's texts exist.
LanguageMenu::LanguageMenu(const QString &savedChoice, QWidget *window)
    : QObject(window), translation(new AppTranslation({QStringLiteral("tarnlink")}, this))
{
    translation->apply(AppTranslation::choose(savedChoice));
}

LanguageMenu::~LanguageMenu() = default;

void LanguageMenu::addTo(QMenuBar *menuBar)
{
    menu = menuBar->addMenu(tr("&Language"));
    menu->setObjectName(QStringLiteral("menuLanguage"));
    // The menu owns the group. It is exclusive, so checking one language unchecks the other.
    auto *group = new QActionGroup(menu);
    group->setExclusive(true);
    for (const LanguageEntry &entry : Entries) {
        QAction *action = menu->addAction(QString::fromUtf8(entry.name));
        action->setObjectName(QString::fromLatin1(entry.objectName));
        action->setCheckable(true);
        action->setChecked(entry.language == translation->language());
        group->addAction(action);
        const QString code = AppTranslation::code(entry.language);
        connect(action, &QAction::triggered, this, [this, code] { choose(code); });
    }
}

void LanguageMenu::retranslate()
{
    // This stays null until addTo has run, and a LanguageChange can arrive before that.
    if (menu)
        menu->setTitle(tr("&Language"));
}

void LanguageMenu::choose(const QString &code)
{
    // This is emitted even for the language already installed, so the choice is saved either way.
    // Only a different language is installed again.
    emit languageChosen(code);
    const AppTranslation::Language language = AppTranslation::choose(code);
    // Every window hears LanguageChange from the translators and says its texts again.
    if (language != translation->language())
        translation->apply(language);
}

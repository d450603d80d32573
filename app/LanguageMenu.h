// SPDX-License-Identifier: Apache-2.0
#ifndef LANGUAGEMENU_H
#define LANGUAGEMENU_H

#include <QObject>
#include <QString>

class AppTranslation;
class QMenu;
class QMenuBar;
class QWidget;

// The window's Language menu: English or 中文. The language is installed when
// the window is made (the saved choice, else the system locale); a new choice
// is saved and takes effect at once.
class LanguageMenu : public QObject
{
    Q_OBJECT

public:
    // savedChoice: the settings' language code, empty when never chosen.
    // Installs the language at once: make it before any text of the window.
    LanguageMenu(const QString &savedChoice, QWidget *window);
    ~LanguageMenu() override;

    void addTo(QMenuBar *menuBar);
    // The menu's title in the language now installed.
    void retranslate();

signals:
    void languageChosen(const QString &code);

private:
    void choose(const QString &code);

    QMenu *menu = nullptr;
    AppTranslation *translation;
};

#endif // LANGUAGEMENU_H

// SPDX-License-Identifier: Apache-2.0
#ifndef LANGUAGEMENU_H
#define LANGUAGEMENU_H

#include <QObject>
#include <QString>

class AppTranslation;
class QActionGroup;
class QMenuBar;
class QWidget;

// The window's Language menu: English or 中文. The language is installed when
// the window is made (the saved choice, else the system locale); a new choice
// is saved and takes effect at the next start.
class LanguageMenu : public QObject
{
    Q_OBJECT

public:
    // savedChoice: the settings' language code, empty when never chosen.
    LanguageMenu(const QString &savedChoice, QWidget *window);
    ~LanguageMenu() override;

    void addTo(QMenuBar *menuBar);
    // The language code to save: the one chosen, or the saved one.
    QString choice() const { return chosenCode; }

signals:
    void languageChosen(const QString &code);

private:
    void choose(const QString &code);

    QWidget *window;
    AppTranslation *translation;
    QActionGroup *group = nullptr;
    QString chosenCode;
};

#endif // LANGUAGEMENU_H

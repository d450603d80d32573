// SPDX-License-Identifier: Apache-2.0
#ifndef DIALOGANSWERER_H
#define DIALOGANSWERER_H

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

// Answers the modal dialogs a test brings up, also inside nested event
// loops: message boxes are confirmed and recorded; file and text input
// dialogs take the next queued answer (a null text cancels them).
class DialogAnswerer : public QObject
{
    Q_OBJECT

public:
    DialogAnswerer();

    QStringList boxTitles;
    QStringList boxTexts;
    QStringList fileAnswers;
    QStringList textAnswers;
    // Run while a message box is open, before it is confirmed.
    std::function<void()> whileBoxOpen;
    // A save dialog given an existing file does not ask whether to replace
    // it, as if the user had said yes.
    bool acceptOverwrite = false;

private:
    void answerOpenDialog();

    QTimer m_timer;
};

#endif // DIALOGANSWERER_H

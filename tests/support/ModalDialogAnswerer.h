// SPDX-License-Identifier: Apache-2.0
#ifndef MODALDIALOGANSWERER_H
#define MODALDIALOGANSWERER_H

#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

// Answers the modal dialogs a test brings up, also inside nested event
// loops. Message boxes are answered with the chosen button (rejected when
// they have none such) and recorded. File and text input dialogs take the
// next queued answer, a null text cancelling them; while none is queued
// they are left to the test.
class ModalDialogAnswerer : public QObject
{
    Q_OBJECT
public:
    // How often the answerer looks for a dialog.
    static constexpr int PollIntervalMs = 10;
    // How long a test waits for a box that its action brings up, on a
    // loaded machine.
    static constexpr int DialogAppearTimeoutMs = 10000;

    explicit ModalDialogAnswerer(QMessageBox::StandardButton boxAnswer = QMessageBox::Ok);

    // Of each message box, in order.
    QStringList titles;
    QStringList texts;
    QStringList informativeTexts;
    // Text of each box's default button (empty when it has none).
    QStringList defaultButtons;
    // Runs while a box is up, before it is answered.
    std::function<void()> whileShown;

    QStringList fileAnswers;
    QStringList textAnswers;
    // A save dialog given an existing file does not ask whether to replace
    // it, as if the user had said yes.
    bool acceptOverwrite = false;

private:
    void answerOpenDialog();
    void answerBox(QMessageBox *box);

    const QMessageBox::StandardButton boxAnswer;
    QTimer pollTimer;
};

#endif // MODALDIALOGANSWERER_H

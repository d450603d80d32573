// SPDX-License-Identifier: Apache-2.0
#include "ModalBoxWatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>

// Polls every 10 ms instead of hooking the box, so a box shown by exec() inside a nested event
// loop is still answered, because that loop keeps running the timer.
ModalBoxWatcher::ModalBoxWatcher(QMessageBox::StandardButton answer) : answer(answer)
{
    connect(&timer, &QTimer::timeout, this, &ModalBoxWatcher::answerOpenBox);
    timer.start(10);
}

void ModalBoxWatcher::answerOpenBox()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
        return;
    titles << box->windowTitle();
    texts << box->text();
    informativeTexts << box->informativeText();
    defaultButtons << (box->defaultButton() ? box->defaultButton()->text() : QString());
    if (whileShown)
        whileShown();
    // A box that lacks the chosen button is rejected instead, so it still closes.
    QAbstractButton *button = box->button(answer);
    if (button)
        button->click();
    else
        box->reject();
}

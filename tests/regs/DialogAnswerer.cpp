// SPDX-License-Identifier: Apache-2.0
#include "DialogAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

DialogAnswerer::DialogAnswerer()
{
    // Polling every 10 ms lets answers arrive while a dialog's own exec() loop is running, because
    // timers keep firing inside nested event loops.
    connect(&m_timer, &QTimer::timeout, this, &DialogAnswerer::answerOpenDialog);
    m_timer.start(10);
}

void DialogAnswerer::answerOpenDialog()
{
    QWidget *modal = QApplication::activeModalWidget();
    // A modal that exists but is not shown yet is left for a later tick, so it is answered only
    // once it can take input.
    if (!modal || !modal->isVisible())
        return;
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        boxTitles << box->windowTitle();
        boxTexts << box->text();
        if (whileBoxOpen)
            whileBoxOpen();
        // A box without an Ok button is rejected rather than left open, so the test never waits on
        // it.
        box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->reject();
    } else if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
        // An empty queue gives a null string, which cancels the dialog just as a queued null entry
        // does; each answer is used once and removed.
        const QString answer = fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
        if (answer.isNull()) {
            dialog->reject();
        } else {
            // The option is set again before every accept, so a replace question is skipped only
            // while acceptOverwrite is true.
            dialog->setOption(QFileDialog::DontConfirmOverwrite, acceptOverwrite);
            dialog->selectFile(answer);
            static_cast<QDialog *>(dialog)->accept();
        }
    } else if (auto *input = qobject_cast<QInputDialog *>(modal)) {
        // Same queue rule as for file dialogs: a null or missing answer rejects, and any other
        // text, even an empty one, is accepted.
        const QString answer = textAnswers.isEmpty() ? QString() : textAnswers.takeFirst();
        if (answer.isNull()) {
            input->reject();
        } else {
            input->setTextValue(answer);
            input->accept();
        }
    }
}

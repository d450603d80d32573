// SPDX-License-Identifier: Apache-2.0
#include "ModalDialogAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QPushButton>

ModalDialogAnswerer::ModalDialogAnswerer(QMessageBox::StandardButton boxAnswer) : boxAnswer(boxAnswer)
{
#ifdef Q_OS_WIN
    // Windows' own file dialog is no widget of the program: nothing could answer it.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
#endif
    // Polling lets the timer fire inside the nested event loop a modal dialog's exec() runs, so
    // dialogs opened deep inside a test action are still answered.
    connect(&pollTimer, &QTimer::timeout, this, &ModalDialogAnswerer::answerOpenDialog);
    pollTimer.start(PollIntervalMs);
}

void ModalDialogAnswerer::answerOpenDialog()
{
    QWidget *modal = QApplication::activeModalWidget();
    // A modal widget not yet shown is left alone; the next tick, PollIntervalMs later, tries
    // again.
    if (!modal || !modal->isVisible())
        return;
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        answerBox(box);
    } else if (auto *dialog = qobject_cast<QFileDialog *>(modal); dialog && !fileAnswers.isEmpty()) {
        // Answers are used in queue order; a null QString rejects the dialog, while an empty but
        // non-null one is typed in.
        const QString answer = fileAnswers.takeFirst();
        if (answer.isNull()) {
            dialog->reject();
        } else {
            // Read at answer time, so changing acceptOverwrite affects the next save dialog
            // answered.
            dialog->setOption(QFileDialog::DontConfirmOverwrite, acceptOverwrite);
            dialog->selectFile(answer);
            static_cast<QDialog *>(dialog)->accept();
        }
    } else if (auto *input = qobject_cast<QInputDialog *>(modal); input && !textAnswers.isEmpty()) {
        const QString answer = textAnswers.takeFirst();
        if (answer.isNull()) {
            input->reject();
        } else {
            input->setTextValue(answer);
            input->accept();
        }
    }
}

void ModalDialogAnswerer::answerBox(QMessageBox *box)
{
    // The four lists grow together, one entry per box, so index i in each refers to the same box.
    titles << box->windowTitle();
    texts << box->text();
    informativeTexts << box->informativeText();
    defaultButtons << (box->defaultButton() ? box->defaultButton()->text() : QString());
    // whileShown runs while the box is still up, before any button is clicked.
    if (whileShown)
        whileShown();
    if (QAbstractButton *button = box->button(boxAnswer))
        button->click();
    else
        box->reject();
}

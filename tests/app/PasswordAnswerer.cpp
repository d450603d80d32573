// SPDX-License-Identifier: Apache-2.0
#include "PasswordAnswerer.h"

#include "app/PasswordDialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest>

// Each 10 ms tick handles at most one open dialog and takes the next queued text, so the order of
// the list is the order in which dialogs are answered.
PasswordAnswerer::PasswordAnswerer(QStringList typed) : typed(std::move(typed))
{
    connect(&timer, &QTimer::timeout, this, &PasswordAnswerer::answerOpenDialog);
    timer.start(10);
}

void PasswordAnswerer::answerOpenDialog()
{
    auto *dialog = qobject_cast<PasswordDialog *>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible())
        return;
    auto *field = dialog->findChild<QLineEdit *>("lineEdit_password");
    // Recorded before anything is typed, so each entry is what the field held when this tick found
    // the dialog.
    fieldWhenFound << field->text();
    if (typed.isEmpty()) {
        ++dialogsClosed;
        dialog->reject();
        return;
    }
    field->setText(typed.takeFirst());
    QTest::keyClick(field, Qt::Key_Return);
}

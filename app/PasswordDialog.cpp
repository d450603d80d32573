// SPDX-License-Identifier: Apache-2.0
#include "PasswordDialog.h"
#include "ui_PasswordDialog.h"

#include "AccessPassword.h"

#include <QEvent>
#include <QMessageBox>

PasswordDialog::PasswordDialog(const QString &passwordDigest, QWidget *parent)
    : QDialog(parent), ui(new Ui::PasswordDialog), passwordDigest(passwordDigest)
{
    ui->setupUi(this);
    // Return in the password field checks the password exactly as the OK button does.
    connect(ui->lineEdit_password, &QLineEdit::returnPressed, this, &PasswordDialog::on_toolButton_ok_clicked);
}

PasswordDialog::~PasswordDialog()
{
    delete ui;
}

void PasswordDialog::on_toolButton_ok_clicked()
{
    // Only the digest is held. The typed text is compared through AccessPassword, and the dialog
    // closes as accepted only on a match.
    if (AccessPassword::matches(ui->lineEdit_password->text(), passwordDigest)) {
        accept();
        return;
    }
    QMessageBox::warning(this, tr("warning"), tr("wrong password!"));
    // A wrong entry is cleared and the field gets focus back, so the next try starts empty while
    // the dialog stays open.
    ui->lineEdit_password->clear();
    ui->lineEdit_password->setFocus();
}

void PasswordDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
    }
    QDialog::changeEvent(event);
}

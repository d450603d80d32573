// SPDX-License-Identifier: Apache-2.0
#ifndef PASSWORDDIALOG_H
#define PASSWORDDIALOG_H

#include <QDialog>
#include <QString>

namespace Ui {
class PasswordDialog;
}

// Asks for the access password of the Full Feature switch; accepted only
// when the typed text matches the stored digest (letters in any case).
class PasswordDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PasswordDialog(const QString &passwordDigest, QWidget *parent = nullptr);
    ~PasswordDialog() override;

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void on_toolButton_ok_clicked();

private:
    Ui::PasswordDialog *ui;
    QString passwordDigest;
};

#endif // PASSWORDDIALOG_H

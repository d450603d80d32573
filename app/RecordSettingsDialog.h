// SPDX-License-Identifier: Apache-2.0
#ifndef RECORDSETTINGSDIALOG_H
#define RECORDSETTINGSDIALOG_H

#include "records/RecordDestination.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;

// Where the window's job records go: the local records file, and
// optionally a PostgreSQL server they are sent to (the file then keeps them
// until the server has them). No password is asked for or kept: the
// PostgreSQL password file or service file holds it. Accepted only with a
// destination that validates; otherwise the dialog says why and stays.
class RecordSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit RecordSettingsDialog(const RecordDestination &current, QWidget *parent = nullptr);

    // As the form stands.
    RecordDestination destination() const;

public slots:
    void accept() override;

private:
    void buildForm();
    void chooseFile();

    QLineEdit *fileEdit;
    QCheckBox *serverBox;
    QLineEdit *serverEdit;
    QLabel *problemLabel;
};

#endif // RECORDSETTINGSDIALOG_H

// SPDX-License-Identifier: Apache-2.0
#include "RecordSettingsDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

RecordSettingsDialog::RecordSettingsDialog(const RecordDestination &current, QWidget *parent) : QDialog(parent)
{
    // The object names let the dialog and its parts be found by name.
    setObjectName("recordSettingsDialog");
    setWindowTitle(tr("Record Settings"));
    buildForm();
    // The path is shown with native separators; destination() turns them back.
    fileEdit->setText(QDir::toNativeSeparators(current.localPath));
    serverBox->setChecked(current.hasServer());
    serverEdit->setText(current.serverUrl);
    // The address field starts usable only when a server is set. From then on the toggled
    // connection keeps it in step with the box.
    serverEdit->setEnabled(current.hasServer());
}

void RecordSettingsDialog::buildForm()
{
    fileEdit = new QLineEdit(this);
    fileEdit->setObjectName("recordsFileEdit");
    auto *browse = new QPushButton(tr("Browse..."), this);
    browse->setObjectName("recordsFileBrowse");
    // Browse opens a save-style file dialog starting at the typed path.
    connect(browse, &QPushButton::clicked, this, &RecordSettingsDialog::chooseFile);
    auto *fileRow = new QHBoxLayout();
    fileRow->addWidget(fileEdit, 1);
    fileRow->addWidget(browse);

    serverBox = new QCheckBox(tr("Send the records to a PostgreSQL server"), this);
    serverBox->setObjectName("recordsServerBox");
    serverEdit = new QLineEdit(this);
    serverEdit->setObjectName("recordsServerEdit");
    serverEdit->setPlaceholderText(tr("postgresql://user@host:5432/records"));
    connect(serverBox, &QCheckBox::toggled, serverEdit, &QWidget::setEnabled);

    auto *note = new QLabel(tr("Every record is written to the records file first. With a server, the file keeps "
                               "each record until the server has it, also across a restart of the program.\n"
                               "No password is kept here: as PostgreSQL's own clients do, the connection takes it "
                               "from the password file (~/.pgpass, or the file PGPASSFILE names) or from a service "
                               "file entry (?service=NAME in the address; ~/.pg_service.conf or PGSERVICEFILE)."),
                            this);
    note->setObjectName("recordsPasswordNote");
    note->setWordWrap(true);

    // The label stays hidden until accept refuses the input, then shows the reason in dark red.
    problemLabel = new QLabel(this);
    problemLabel->setObjectName("recordsProblem");
    problemLabel->setWordWrap(true);
    QPalette palette = problemLabel->palette();
    palette.setColor(QPalette::WindowText, Qt::darkRed);
    problemLabel->setPalette(palette);
    problemLabel->hide();

    auto *form = new QFormLayout();
    form->addRow(tr("Records file:"), fileRow);
    form->addRow(QString(), serverBox);
    form->addRow(tr("Server address:"), serverEdit);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &RecordSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(problemLabel);
    layout->addStretch(1);
    layout->addWidget(buttons);
    // The width is about 90 average characters and the height is what the layout asks for.
    resize(fontMetrics().averageCharWidth() * 90, sizeHint().height());
}

RecordDestination RecordSettingsDialog::destination() const
{
    RecordDestination chosen;
    // Surrounding spaces are dropped from both texts before validation.
    chosen.localPath = QDir::fromNativeSeparators(fileEdit->text().trimmed());
    if (serverBox->isChecked())
        chosen.serverUrl = serverEdit->text().trimmed();
    return chosen;
}

void RecordSettingsDialog::accept()
{
    const RecordDestination chosen = destination();
    QString error;
    // destination() alone cannot tell an empty address from an unchecked box, so a checked box
    // with no address is reported here.
    if (serverBox->isChecked() && chosen.serverUrl.isEmpty())
        error = tr("the server address is missing");
    // The dialog closes only when both checks pass. Otherwise it stays open with the reason, for
    // example "Not taken: the server address is missing".
    if (error.isEmpty() && chosen.validate(&error)) {
        QDialog::accept();
        return;
    }
    problemLabel->setText(tr("Not taken: %1").arg(error));
    problemLabel->show();
}

void RecordSettingsDialog::chooseFile()
{
    QFileDialog dialog(this, tr("Records File"), fileEdit->text(),
                       tr("SQLite databases (*.sqlite *.db);;All files (*)"));
    dialog.setObjectName("recordsFileDialog");
    // AcceptSave lets the user pick a name that does not exist yet.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // An existing records file is added to, never replaced.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // A name chosen without a suffix gets ".sqlite".
    dialog.setDefaultSuffix("sqlite");
    // On cancel, or when no file is selected, the field keeps its text.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        fileEdit->setText(QDir::toNativeSeparators(dialog.selectedFiles().first()));
}

// SPDX-License-Identifier: Apache-2.0
#include "RecordsControl.h"

#include "AppLog.h"
#include "ElidedLabel.h"
#include "RecordSettingsDialog.h"
#include "RecordsDialog.h"

#include "records/JobRecorder.h"

#include <QAction>
#include <QMenu>
#include <QStatusBar>

// Both actions and a separator are inserted in front of `before`, so the menu reads "Records...",
// "Record settings...", separator, then `before`; the actions start with no text, which
// retranslate() at the end supplies.
RecordsControl::RecordsControl(QWidget *window, QMenu *menu, QAction *before, QStatusBar *statusBar)
    : QObject(window), window(window)
{
    recordsAction = new QAction(this);
    recordsAction->setObjectName("actionRecords");
    connect(recordsAction, &QAction::triggered, this, &RecordsControl::showRecords);
    menu->insertAction(before, recordsAction);
    settingsAction = new QAction(this);
    settingsAction->setObjectName("actionRecordSettings");
    connect(settingsAction, &QAction::triggered, this, &RecordsControl::editSettings);
    menu->insertAction(before, settingsAction);
    menu->insertSeparator(before);

    // The failure notice is parented to the window and sits among the status bar's permanent
    // widgets, hidden until showFailure() is first called.
    failureLabel = new ElidedLabel(window);
    failureLabel->setObjectName("recordFailureLabel");
    QPalette palette = failureLabel->palette();
    palette.setColor(QPalette::WindowText, Qt::darkRed);
    failureLabel->setPalette(palette);
    statusBar->addPermanentWidget(failureLabel);
    failureLabel->hide();
    retranslate();
}

void RecordsControl::retranslate()
{
    recordsAction->setText(tr("Records..."));
    recordsAction->setStatusTip(tr("The job records: which image went on which board, when, and with what result"));
    settingsAction->setText(tr("Record settings..."));
    settingsAction->setStatusTip(tr("Where the job records go: a local file, or a PostgreSQL server as well"));
    // The notice text is rebuilt only once a failure has been shown, so a language change before
    // any failure leaves the hidden label empty.
    if (!lastFailure.isEmpty())
        failureLabel->setText(tr("Job record not written: %1").arg(lastFailure));
}

RecordsControl::~RecordsControl()
{
    dropRecorder();
}

// The recorder writes what is still queued before it goes; what it says
// about those records is no longer shown.
void RecordsControl::dropRecorder()
{
    if (!jobRecorder)
        return;
    // Disconnecting before reset() means nothing the recorder emits while it is destroyed reaches
    // showFailure() or the notice label.
    jobRecorder->disconnect();
    jobRecorder.reset();
}

void RecordsControl::setDestination(const RecordDestination &destination)
{
    // An unchanged destination keeps the running recorder and the open view, so loading settings
    // that match the current ones does nothing.
    if (destination == settings.destination)
        return;
    settings.destination = destination;
    qCInfo(lcApp).noquote() << "job records now go to" << destination.describe();
    // The next submit() builds a fresh recorder for the new destination; the old notice is hidden
    // because it concerns the old one.
    dropRecorder();
    failureLabel->hide();
    // The view reads the path it was built with, so it is closed; with WA_DeleteOnClose it is
    // deleted, the QPointer goes null, and the next showRecords() builds one for the new path.
    if (dialog)
        dialog->close();
}

void RecordsControl::setDatabasePath(const QString &databasePath)
{
    // Only the local path is given, the rest of the destination left empty.
    setDestination(RecordDestination{databasePath, QString()});
}

void RecordsControl::loadSettings(QSettings &store)
{
    RecordSettings stored;
    stored.load(store);
    // Going through setDestination() rather than assigning the settings means a changed stored
    // destination also drops the recorder and closes the view.
    setDestination(stored.destination);
}

void RecordsControl::saveSettings(QSettings &store) const
{
    settings.save(store);
}

void RecordsControl::editSettings()
{
    RecordSettingsDialog editor(settings.destination, window);
    // The dialog is modal; its accept() only closes it with a destination that validates, so a
    // cancelled or rejected edit changes nothing.
    if (editor.exec() == QDialog::Accepted)
        setDestination(editor.destination());
}

RecordsDialog *RecordsControl::recordsDialog() const
{
    return dialog.data();
}

JobRecordSink RecordsControl::sink()
{
    // The QPointer lets the sink outlive the control: once the control is deleted, records handed
    // to it are dropped.
    return [control = QPointer<RecordsControl>(this)](const JobRecord &record) {
        if (control)
            control->submit(record);
    };
}

void RecordsControl::submit(const JobRecord &record)
{
    // The recorder is built lazily, with the destination current at the first record after startup
    // or after setDestination().
    if (!jobRecorder) {
        jobRecorder = std::make_unique<JobRecorder>(settings.destination);
        // Emitted on the recorder's thread, shown on this one.
        connect(jobRecorder.get(), &JobRecorder::recordFailed, this,
                [this](const QString &, const QString &reason) { showFailure(reason); });
        // Any record written hides the notice directly; lastFailure keeps the old reason.
        connect(jobRecorder.get(), &JobRecorder::recorded, failureLabel, &QWidget::hide);
    }
    jobRecorder->submit(record);
}

void RecordsControl::showFailure(const QString &reason)
{
    // Kept so retranslate() can rebuild the notice in a newly chosen language.
    lastFailure = reason;
    failureLabel->setText(tr("Job record not written: %1").arg(reason));
    // The tooltip carries the bare reason, without the translated prefix.
    failureLabel->setToolTip(reason);
    failureLabel->show();
}

void RecordsControl::showRecords()
{
    // One view is reused while it is open; reopening it re-reads with the filters it already
    // holds.
    if (!dialog) {
        dialog = new RecordsDialog(databasePath(), window);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
    } else {
        dialog->refresh();
    }
    dialog->show();
    // Raising and activating bring an already open view back to the front.
    dialog->raise();
    dialog->activateWindow();
}

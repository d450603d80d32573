// SPDX-License-Identifier: Apache-2.0
#include "RecordsControl.h"

#include "ElidedLabel.h"
#include "RecordsDialog.h"

#include "records/JobRecorder.h"
#include "records/RecordStore.h"

#include <QAction>
#include <QMenu>
#include <QStatusBar>

RecordsControl::RecordsControl(QWidget *window, QMenu *menu, QAction *before, QStatusBar *statusBar)
    : QObject(window), window(window), path(RecordStore::defaultPath())
{
    QAction *recordsAction = new QAction(tr("Records..."), this);
    recordsAction->setObjectName("actionRecords");
    recordsAction->setStatusTip(tr("The job records: which image went on which board, when, and with what result"));
    connect(recordsAction, &QAction::triggered, this, &RecordsControl::showRecords);
    menu->insertAction(before, recordsAction);
    menu->insertSeparator(before);

    failureLabel = new ElidedLabel(window);
    failureLabel->setObjectName("recordFailureLabel");
    QPalette palette = failureLabel->palette();
    palette.setColor(QPalette::WindowText, Qt::darkRed);
    failureLabel->setPalette(palette);
    statusBar->addPermanentWidget(failureLabel);
    failureLabel->hide();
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
    jobRecorder->disconnect();
    jobRecorder.reset();
}

void RecordsControl::setDatabasePath(const QString &databasePath)
{
    if (databasePath == path)
        return;
    path = databasePath;
    dropRecorder();
    failureLabel->hide();
    if (dialog)
        dialog->close();
}

RecordsDialog *RecordsControl::recordsDialog() const
{
    return dialog.data();
}

void RecordsControl::submit(const JobRecord &record)
{
    if (!jobRecorder) {
        jobRecorder = std::make_unique<JobRecorder>(path);
        // Emitted on the recorder's thread, shown on this one.
        connect(jobRecorder.get(), &JobRecorder::recordFailed, this,
                [this](const QString &, const QString &reason) { showFailure(reason); });
        connect(jobRecorder.get(), &JobRecorder::recorded, failureLabel, &QWidget::hide);
    }
    jobRecorder->submit(record);
}

void RecordsControl::showFailure(const QString &reason)
{
    failureLabel->setText(tr("Job record not written: %1").arg(reason));
    failureLabel->setToolTip(reason);
    failureLabel->show();
}

void RecordsControl::showRecords()
{
    if (!dialog) {
        dialog = new RecordsDialog(path, window);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
    } else {
        dialog->refresh();
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

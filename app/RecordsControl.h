// SPDX-License-Identifier: Apache-2.0
#ifndef RECORDSCONTROL_H
#define RECORDSCONTROL_H

#include "records/JobRecord.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class ElidedLabel;
class JobRecorder;
class QAction;
class QMenu;
class QStatusBar;
class QWidget;
class RecordsDialog;

// The window's job records: one recorder for the jobs of every page, which
// writes them off the GUI thread (made with the first record). A record that
// cannot be written is shown in the status bar until one is written again,
// and logged; the job it describes is not touched. Offers the "Records..."
// view in `menu`.
class RecordsControl : public QObject
{
    Q_OBJECT
public:
    RecordsControl(QWidget *window, QMenu *menu, QAction *before, QStatusBar *statusBar);
    ~RecordsControl() override;

    QString databasePath() const { return path; }
    // Records from now on go to `databasePath`; those queued still go where
    // they were meant to.
    void setDatabasePath(const QString &databasePath);
    // Nullptr until the first record.
    JobRecorder *recorder() const { return jobRecorder.get(); }
    // The "Records" view while it is open.
    RecordsDialog *recordsDialog() const;

public slots:
    void submit(const JobRecord &record);
    void showRecords();

private:
    void showFailure(const QString &reason);
    void dropRecorder();

    QWidget *window;
    ElidedLabel *failureLabel;
    QString path;
    std::unique_ptr<JobRecorder> jobRecorder;
    QPointer<RecordsDialog> dialog;
};

#endif // RECORDSCONTROL_H

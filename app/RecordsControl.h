// SPDX-License-Identifier: Apache-2.0
#ifndef RECORDSCONTROL_H
#define RECORDSCONTROL_H

#include "RecordSettings.h"

#include "records/JobRecord.h"
#include "records/JobRecordFacts.h"
#include "records/RecordDestination.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class ElidedLabel;
class JobRecorder;
class QAction;
class QMenu;
class QSettings;
class QStatusBar;
class QWidget;
class RecordsDialog;

// The window's job records: one recorder for the jobs of every page, which
// writes them off the GUI thread (made with the first record). A record that
// cannot be written is shown in the status bar until one is written again,
// and logged; the job it describes is not touched. Offers the "Records..."
// view and the "Record settings..." dialog in `menu`; the destination is
// kept in the window's settings file.
class RecordsControl : public QObject
{
    Q_OBJECT
public:
    RecordsControl(QWidget *window, QMenu *menu, QAction *before, QStatusBar *statusBar);
    ~RecordsControl() override;

    const RecordDestination &destination() const { return settings.destination; }
    // The local records file (with a server: its spool), which the
    // "Records" view reads.
    QString databasePath() const { return settings.destination.localPath; }
    // Records from now on go to `destination`; those queued still go where
    // they were meant to.
    void setDestination(const RecordDestination &destination);
    void setDatabasePath(const QString &databasePath);
    void loadSettings(QSettings &store);
    void saveSettings(QSettings &store) const;
    // Nullptr until the first record.
    JobRecorder *recorder() const { return jobRecorder.get(); }
    // The "Records" view while it is open.
    RecordsDialog *recordsDialog() const;
    // Hands a page's records to submit() for as long as this control lives.
    JobRecordSink sink();
    // The menu entries and the failure notice in the language now chosen.
    void retranslate();

public slots:
    void submit(const JobRecord &record);
    void showRecords();
    void editSettings();

private:
    void showFailure(const QString &reason);
    void dropRecorder();

    QWidget *window;
    QAction *recordsAction;
    QAction *settingsAction;
    ElidedLabel *failureLabel;
    // The reason the notice shows; it comes from the records engine as is.
    QString lastFailure;
    RecordSettings settings;
    std::unique_ptr<JobRecorder> jobRecorder;
    QPointer<RecordsDialog> dialog;
};

#endif // RECORDSCONTROL_H

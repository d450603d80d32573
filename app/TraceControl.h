// SPDX-License-Identifier: Apache-2.0
#ifndef TRACECONTROL_H
#define TRACECONTROL_H

#include "trace/TraceTypes.h"

#include <QObject>
#include <QString>

class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QWidget;
class TraceRecorder;

// The main window's "Trace" action: starts recording the link's traffic
// into a file the user picks, stops it, and shows in the status bar while a
// trace is being recorded.
class TraceControl : public QObject
{
    Q_OBJECT
public:
    TraceControl(QWidget *window, QMenu *menu, QStatusBar *statusBar);
    ~TraceControl() override;

    // The link in use now; a trace of another kind of link is stopped, since
    // one file holds one kind.
    void setMedium(TraceMedium medium);

    bool isRecording() const;
    TraceRecorder *recorder() const { return traceRecorder; }

protected:
    bool event(QEvent *event) override;

private slots:
    void toggle();
    void showState(bool recording);
    void reportFailure(const QString &message);

private:
    void applyTexts();
    QString chooseFile();
    void start();

    QWidget *window;
    QAction *action;
    QLabel *label;
    TraceRecorder *traceRecorder;
    TraceMedium medium = TraceMedium::Hid;
    QString lastFolder;
};

#endif // TRACECONTROL_H

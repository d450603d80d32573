// SPDX-License-Identifier: Apache-2.0
#include "TraceControl.h"

#include "AppLog.h"
#include "trace/TraceRecorder.h"

#include <QCoreApplication>
#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QStatusBar>

// The recorder is a child of this control; the checkable action is appended after a separator,
// gets its texts from applyTexts(), and the label stays hidden until a trace runs.
TraceControl::TraceControl(QWidget *window, QMenu *menu, QStatusBar *statusBar)
    : QObject(window), window(window), traceRecorder(new TraceRecorder(this))
{
    menu->addSeparator();
    action = menu->addAction(QString());
    action->setObjectName("actionTrace");
    action->setCheckable(true);
    applyTexts();
    connect(action, &QAction::triggered, this, &TraceControl::toggle);

    label = new QLabel(window);
    label->setObjectName("traceLabel");
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::darkRed);
    label->setPalette(palette);
    statusBar->addPermanentWidget(label);
    label->hide();

    // Driving showState() from recordingChanged keeps the check mark and label in step even when
    // the recorder stops on its own.
    connect(traceRecorder, &TraceRecorder::recordingChanged, this, &TraceControl::showState);
    connect(traceRecorder, &TraceRecorder::failed, this, &TraceControl::reportFailure);
    lastFolder = QDir::homePath();
}

TraceControl::~TraceControl()
{
    // A running trace is stopped before the child recorder is deleted along with this object.
    traceRecorder->stop();
}

void TraceControl::setMedium(TraceMedium newMedium)
{
    // A changed medium stops only a running trace; otherwise the new medium simply applies to the
    // next start().
    if (newMedium != medium && traceRecorder->isRecording()) {
        qCInfo(lcApp, "trace stopped: the link changed");
        traceRecorder->stop();
    }
    medium = newMedium;
}

bool TraceControl::isRecording() const
{
    return traceRecorder->isRecording();
}

void TraceControl::toggle()
{
    if (traceRecorder->isRecording()) {
        traceRecorder->stop();
        // A non-empty lastError() after stop() means the file could not be finished.
        if (!traceRecorder->lastError().isEmpty())
            QMessageBox::warning(
                window, QCoreApplication::translate("TraceControl", "warning"),
                QCoreApplication::translate("TraceControl", "Trace not saved: %1").arg(traceRecorder->lastError()));
    } else
        start();
    // Triggering a checkable action flips its check mark itself; showState() resets it to the
    // recorder's real state after a cancelled dialog or a failed start.
    showState(traceRecorder->isRecording());
}

void TraceControl::start()
{
    const QString path = chooseFile();
    if (path.isEmpty())
        return;
    // The folder is remembered even if the start then fails, so the next dialog opens there.
    lastFolder = QFileInfo(path).absolutePath();
    QString error;
    if (!traceRecorder->start(path, medium, &error))
        QMessageBox::warning(window, QCoreApplication::translate("TraceControl", "warning"),
                             QCoreApplication::translate("TraceControl", "Trace not started: %1").arg(error));
}

QString TraceControl::chooseFile()
{
    // The suggested name carries the local time in yyyyMMdd-hhmmss form, so successive traces get
    // distinct names.
    const QString suggested = QString("tarnlink-%1.pcap").arg(QDateTime::currentDateTime().toString("yyyyMMdd-hhmmss"));
    QFileDialog dialog(window, QCoreApplication::translate("TraceControl", "Trace"),
                       QDir(lastFolder).filePath(suggested),
                       QCoreApplication::translate("TraceControl", "Capture files (*.pcap)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("pcap");
    dialog.setObjectName("traceFileDialog");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

bool TraceControl::event(QEvent *event)
{
    // The window passes LanguageChange on to its children.
    if (event->type() == QEvent::LanguageChange) {
        // After a language change the action texts are redone and showState() rebuilds the label
        // text in the new language.
        applyTexts();
        showState(isRecording());
    }
    // The event is still passed to QObject so its own handling continues.
    return QObject::event(event);
}

void TraceControl::applyTexts()
{
    action->setText(QCoreApplication::translate("TraceControl", "Trace"));
    action->setStatusTip(QCoreApplication::translate(
        "TraceControl", "Record what crosses the link into a capture file (pcap) for Wireshark"));
}

void TraceControl::showState(bool recording)
{
    action->setChecked(recording);
    if (recording) {
        const QString path = traceRecorder->filePath();
        // The label shows only the file name; the tooltip holds the full path.
        label->setText(QCoreApplication::translate("TraceControl", "Trace: %1").arg(QFileInfo(path).fileName()));
        label->setToolTip(path);
    }
    label->setVisible(recording);
}

void TraceControl::reportFailure(const QString &message)
{
    // The check mark and label are cleared before the modal warning, so they are already correct
    // while it is open.
    showState(false);
    QMessageBox::warning(window, QCoreApplication::translate("TraceControl", "warning"), message);
}

// SPDX-License-Identifier: Apache-2.0
#ifndef MODALBOXWATCHER_H
#define MODALBOXWATCHER_H

#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

// Answers every message box that comes up (also inside nested event loops)
// with the chosen button and records its title and text.
class ModalBoxWatcher : public QObject
{
    Q_OBJECT
public:
    explicit ModalBoxWatcher(QMessageBox::StandardButton answer = QMessageBox::Ok);

    QStringList texts;
    QStringList titles;
    QStringList informativeTexts;
    // Text of each box's default button (empty when it has none).
    QStringList defaultButtons;
    // Runs while a box is up, before it is answered.
    std::function<void()> whileShown;

private:
    void answerOpenBox();

    QMessageBox::StandardButton answer;
    QTimer timer;
};

#endif // MODALBOXWATCHER_H

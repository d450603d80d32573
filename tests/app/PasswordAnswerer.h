// SPDX-License-Identifier: Apache-2.0
#ifndef PASSWORDANSWERER_H
#define PASSWORDANSWERER_H

#include <QObject>
#include <QStringList>
#include <QTimer>

// Answers password dialogs as they come up (also inside nested event
// loops): types the next queued text and presses Return, or closes the
// dialog when nothing is left to type. Records what the field held each
// time it found the dialog.
class PasswordAnswerer : public QObject
{
    Q_OBJECT
public:
    explicit PasswordAnswerer(QStringList typed);

    QStringList fieldWhenFound;
    int dialogsClosed = 0;

private:
    void answerOpenDialog();

    QStringList typed;
    QTimer timer;
};

#endif // PASSWORDANSWERER_H

// SPDX-License-Identifier: Apache-2.0
#ifndef RFPROCEDURE_H
#define RFPROCEDURE_H

#include "RfPause.h"
#include "link/LinkRequirement.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QHID_Basic_Class;

// What the RF procedures share: the device they drive, their fixed pauses
// (replaceable by tests) and one log line per step through message().
// They run synchronously in the calling thread.
class RfProcedure : public QObject
{
    Q_OBJECT
public:
    explicit RfProcedure(QHID_Basic_Class *device, QObject *parent = nullptr);

    void setPause(RfPause pause);
    // Every line this procedure logged, in order.
    const QStringList &logLines() const { return lines; }

signals:
    void message(const QString &text);

protected:
    // False, with the refusal as its log line, when the link cannot carry
    // the procedure; nothing is sent then.
    bool linkCanRun(const LinkRequirement &requirement);

    QHID_Basic_Class *device;
    RfPause pause;

private:
    QStringList lines;
};

#endif // RFPROCEDURE_H

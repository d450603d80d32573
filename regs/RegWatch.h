// SPDX-License-Identifier: Apache-2.0
#ifndef REGWATCH_H
#define REGWATCH_H

#include "regs/RegAccess.h"
#include "regs/RegField.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QVector>

class RegBank;

// Polls a few registers at an interval and reports what changed. Each poll
// is a guarded register access of its own (busy flag held for that access
// only), so between polls the device is free for anyone. The watch never
// waits for the device: when someone else holds it (a job), the watch stops.
// It also stops on another device, on a failed read, and on stop().
class RegWatch : public QObject
{
    Q_OBJECT

public:
    enum class StopReason { Requested, LinkChanged, DeviceTaken, ReadFailed };
    Q_ENUM(StopReason)

    struct Target
    {
        quint32 address = 0;
        QString name;
        QVector<RegField> fields; // for telling which fields changed; may be empty
    };

    static constexpr int DefaultIntervalMs = 200;

    RegWatch(RegWidth width, int regType, QObject *parent = nullptr);
    // The registers of the given rows of a bank, on the bank's device; a
    // device change of the bank stops the watch.
    RegWatch(RegBank &bank, const QVector<int> &rows, QObject *parent = nullptr);

    QHID_Basic_Class *device() const { return access.device(); }
    // Another device stops a running watch (LinkChanged).
    void setDevice(QHID_Basic_Class *device);
    const QVector<Target> &targets() const { return watched; }
    // Takes effect from the next start().
    void setTargets(const QVector<Target> &targets);

    // At least 1 ms. The polls run no closer than one poll takes over the
    // link: the floor.
    void setInterval(int milliseconds);
    int interval() const { return requestedMs; }
    // How long the last poll took; 0 before the first.
    int floorMs() const { return lastPollMs; }
    int effectiveInterval() const { return qMax(requestedMs, lastPollMs); }

    bool isRunning() const { return running; }
    // Polls done since start().
    int polls() const { return pollCount; }
    // The last value read of a target; valid after the first poll.
    quint32 value(int target) const { return values.value(target); }

    // The first poll runs at once.
    void start();
    void stop() { finish(StopReason::Requested, QString()); }

signals:
    // The first poll's value of each target.
    void started(int target, quint32 value, const QDateTime &time);
    // A later poll read another value; `fields` are indexes into the
    // target's fields whose bits differ.
    void changed(int target, quint32 previous, quint32 value, const QVector<int> &fields, const QDateTime &time);
    // After every poll.
    void polled(int count);
    // Once per start(), whatever ended it; `message` says why for failures.
    void stopped(RegWatch::StopReason reason, const QString &message);

private:
    void poll();
    bool pollTarget(int target);
    void scheduleNext();
    void finish(StopReason reason, const QString &message);
    static QVector<int> changedFields(const Target &target, quint32 previous, quint32 value);

    RegAccess access;
    QVector<Target> watched;
    QVector<quint32> values;
    QTimer timer;
    QElapsedTimer pollClock;
    int requestedMs = DefaultIntervalMs;
    int lastPollMs = 0;
    int pollCount = 0;
    bool running = false;
};

#endif // REGWATCH_H

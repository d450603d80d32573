// SPDX-License-Identifier: Apache-2.0
#include "regs/RegWatch.h"

#include "link/QHID_Basic_Class.h"
#include "regs/RegBank.h"

RegWatch::RegWatch(RegWidth width, int regType, QObject *parent) : QObject(parent), access(width, regType)
{
    // The timer is single-shot, so each poll schedules the next one itself. Polls therefore never
    // overlap, and the gap between them can be measured from each poll's start.
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, this, &RegWatch::poll);
}

RegWatch::RegWatch(RegBank &bank, const QVector<int> &rows, QObject *parent)
    : RegWatch(bank.width(), bank.regType(), parent)
{
    // The watch reads through its own access, but on the same device as the bank.
    access.setDevice(bank.access().device());
    QVector<Target> list;
    for (int row : rows) {
        const RegDetails details = bank.details(row);
        // Each target takes the row's address, name and fields as they are at construction.
        list.append(Target{details.address(), bank.entry(row).name, details.fields});
    }
    setTargets(list);
    // A device change on the bank goes through setDevice, which stops a running watch.
    connect(&bank, &RegBank::deviceChanged, this, [this, &bank] { setDevice(bank.access().device()); });
}

void RegWatch::setDevice(QHID_Basic_Class *device)
{
    // When the device is the same one, nothing happens, so a repeated report of the same device
    // leaves the watch running.
    if (device == access.device())
        return;
    access.setDevice(device);
    if (running)
        finish(StopReason::LinkChanged, tr("The link changed."));
}

void RegWatch::setTargets(const QVector<Target> &targets)
{
    watched = targets;
}

void RegWatch::setInterval(int milliseconds)
{
    // A zero or negative interval becomes 1 ms.
    requestedMs = qMax(1, milliseconds);
}

void RegWatch::start()
{
    // Calling start() on a running watch is ignored; its count and values stay as they are.
    if (running)
        return;
    running = true;
    pollCount = 0;
    lastPollMs = 0;
    // One zeroed slot per target. The first poll reports its values through started rather than
    // comparing them with these zeros.
    values.fill(0, watched.size());
    // A delay of 0 runs the first poll on the next turn of the event loop, not inside start().
    timer.start(0);
}

// A slot of a signal may stop the watch (or start it again) while a poll is
// under way, so the poll looks at `running` after every report.
void RegWatch::poll()
{
    if (!running)
        return;
    pollClock.start();
    for (int target = 0; target < watched.size(); ++target) {
        // A failed target has already called finish. Returning here skips polled and the
        // scheduling, so a stopped watch stays stopped.
        if (!pollTarget(target) || !running)
            return;
    }
    lastPollMs = int(pollClock.elapsed());
    ++pollCount;
    emit polled(pollCount);
    if (running)
        scheduleNext();
}

bool RegWatch::pollTarget(int target)
{
    // The count goes up only after all targets are read, so every target of the first poll sees 0
    // here.
    const int pollNumber = pollCount;
    quint32 value = 0;
    const RegAccessResult result = access.read(watched.at(target).address, &value);
    // When another holder has the device, the watch stops instead of waiting for it.
    if (result == RegAccessResult::Busy) {
        finish(StopReason::DeviceTaken, tr("Another job took the device."));
        return false;
    }
    if (result != RegAccessResult::Ok) {
        finish(StopReason::ReadFailed, RegAccess::messageText(result));
        return false;
    }
    const QDateTime now = QDateTime::currentDateTime();
    const quint32 previous = values.at(target);
    values[target] = value;
    // Example: the first poll reads 0x12, which emits started. The next poll reads 0x12 and emits
    // nothing. A later poll reads 0x16, which emits changed with 0x12 and 0x16.
    if (pollNumber == 0)
        emit started(target, value, now);
    else if (value != previous)
        emit changed(target, previous, value, changedFields(watched.at(target), previous, value), now);
    return true;
}

// The next poll starts an interval after this one started; a poll that took
// longer than the interval is followed at once, so the link's speed sets the
// floor.
void RegWatch::scheduleNext()
{
    // Example: with an interval of 200 ms and a last poll of 30 ms, the next poll starts in 170
    // ms. A poll that took 250 ms gives 0, so the next starts at once.
    timer.start(qMax(0, requestedMs - lastPollMs));
}

void RegWatch::finish(StopReason reason, const QString &message)
{
    // A stopped watch ignores further calls, so stopped is emitted once per start().
    if (!running)
        return;
    running = false;
    // Stopping the timer prevents a pending poll from firing after the stop.
    timer.stop();
    emit stopped(reason, message);
}

QVector<int> RegWatch::changedFields(const Target &target, quint32 previous, quint32 value)
{
    QVector<int> indexes;
    for (int i = 0; i < target.fields.size(); ++i) {
        // A field is listed when the field's range reports that its bits differ between the two
        // values.
        if (target.fields.at(i).range.changed(previous, value))
            indexes.append(i);
    }
    return indexes;
}

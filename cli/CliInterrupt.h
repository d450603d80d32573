// SPDX-License-Identifier: Apache-2.0
#ifndef CLIINTERRUPT_H
#define CLIINTERRUPT_H

#include "CliExit.h"

#include <QObject>
#include <QString>

class QSocketNotifier;

// SIGINT and SIGTERM during a run. The first asks the running job to stop,
// so that it ends through its own end sequence; a second ends the process
// at once. The handler only notes the signal and writes one byte into a
// pipe, which the event loop hears through a socket notifier.
class CliInterrupt : public QObject
{
    Q_OBJECT
public:
    // One per run: installs the handlers, and puts the old ones back when
    // destroyed.
    CliInterrupt();
    ~CliInterrupt() override;
    CliInterrupt(const CliInterrupt &) = delete;
    CliInterrupt &operator=(const CliInterrupt &) = delete;

    // Called first thing in main(): threads started later (job workers, the
    // HID layer) inherit a mask blocking both signals, so only the main
    // thread is interrupted and a worker's transfer never sees EINTR.
    static void keepFromOtherThreads();

    // The signal caught in this run, or 0.
    static int caughtSignal();
    // The installed instance, nullptr outside a run.
    static CliInterrupt *current();
    static CliExit exitFor(int signalNumber);
    static QString signalName(int signalNumber);

signals:
    // Delivered by the event loop, after the handler has returned.
    void interrupted(int signalNumber);

private:
    static void handle(int signalNumber);
    void onPipeReadable();

    int pipeEnds[2] = {-1, -1};
    QSocketNotifier *notifier = nullptr;
};

#endif // CLIINTERRUPT_H

// SPDX-License-Identifier: Apache-2.0
#ifndef CLIINTERRUPT_H
#define CLIINTERRUPT_H

#include "CliExit.h"

#include <QObject>
#include <QString>

#include <atomic>

class QSocketNotifier;
class QWinEventNotifier;

// SIGINT and SIGTERM during a run (on Windows the console's events: Ctrl+C
// as SIGINT, Ctrl+Break as SIGBREAK, closing the console as SIGTERM). The
// first asks the running job to stop, so that it ends through its own end
// sequence; a second ends the process at once. The handler only notes the
// signal and wakes the event loop: through a pipe and a socket notifier on
// Linux, through an event object on Windows, where the console's handler
// runs in a thread of its own.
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
    // Nothing to do on Windows.
    static void keepFromOtherThreads();

    // The signal caught in this run, or 0.
    static int caughtSignal();
    // The installed instance, nullptr outside a run.
    static CliInterrupt *current();
    static CliExit exitFor(int signalNumber);
    static QString signalName(int signalNumber);

signals:
    // Delivered by the event loop, never from the handler itself.
    void interrupted(int signalNumber);

private:
    void onWake();

    // The signal caught in this run, or 0; written by the handler.
    static std::atomic<int> caught;
    static CliInterrupt *installed;

#ifdef Q_OS_WIN
    // A console control handler: BOOL WINAPI (DWORD).
    static int __stdcall handle(unsigned long consoleEvent);

    QWinEventNotifier *notifier = nullptr;
#else
    static void handle(int signalNumber);

    int pipeEnds[2] = {-1, -1};
    QSocketNotifier *notifier = nullptr;
#endif
};

#endif // CLIINTERRUPT_H

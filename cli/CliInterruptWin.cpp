// SPDX-License-Identifier: Apache-2.0
#include "CliInterrupt.h"

#include <QWinEventNotifier>

#include <csignal>

#include <windows.h>

namespace {
// Set by the console's handler, heard by the event loop. Made once and kept
// for the whole process: the handler's thread may still hold it when a run
// ends.
HANDLE wakeEvent()
{
    static const HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    return event;
}

int signalFor(DWORD consoleEvent)
{
    switch (consoleEvent) {
    case CTRL_C_EVENT: return SIGINT;
    case CTRL_BREAK_EVENT: return SIGBREAK;
    default: return SIGTERM; // the console closes, the user logs off, the system shuts down
    }
}
} // namespace

void CliInterrupt::keepFromOtherThreads()
{}

// Runs in a thread the system starts for each console event.
BOOL WINAPI CliInterrupt::handle(DWORD consoleEvent)
{
    const int signalNumber = signalFor(consoleEvent);
    int none = 0;
    // A second event goes on to the system's own handler, which ends the
    // process at once.
    if (!caught.compare_exchange_strong(none, signalNumber))
        return FALSE;
    SetEvent(wakeEvent());
    if (signalNumber == SIGTERM) {
        // The system ends the process as soon as this returns: wait here
        // while the run ends through its own end sequence, until main()
        // returns or the system's grace time runs out.
        Sleep(INFINITE);
    }
    return TRUE;
}

CliInterrupt::CliInterrupt()
{
    caught = 0;
    if (HANDLE event = wakeEvent()) {
        ResetEvent(event);
        notifier = new QWinEventNotifier(event, this);
        connect(notifier, &QWinEventNotifier::activated, this, &CliInterrupt::onWake);
    }
    SetConsoleCtrlHandler(&CliInterrupt::handle, TRUE);
    installed = this;
}

CliInterrupt::~CliInterrupt()
{
    SetConsoleCtrlHandler(&CliInterrupt::handle, FALSE);
    installed = nullptr;
    delete notifier;
}

QString CliInterrupt::signalName(int signalNumber)
{
    switch (signalNumber) {
    case SIGINT: return QString("Ctrl+C");
    case SIGBREAK: return QString("Ctrl+Break");
    default: return QString("console close");
    }
}

void CliInterrupt::onWake()
{
    emit interrupted(caught);
}

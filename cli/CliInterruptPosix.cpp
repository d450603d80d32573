// SPDX-License-Identifier: Apache-2.0
#include "CliInterrupt.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {
// The order fixes which previous[] slot holds each signal's old action: slot 0 for SIGINT, slot 1
// for SIGTERM.
constexpr int HandledSignals[] = {SIGINT, SIGTERM};
static_assert(std::atomic<int>::is_always_lock_free, "the handler writes the caught signal");

// A value of -1 means there is no pipe to wake, so the handler only records the signal.
volatile std::sig_atomic_t wakeFd = -1;
struct sigaction previous[2];

sigset_t handledSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int number : HandledSignals)
        sigaddset(&set, number);
    return set;
}
} // namespace

// The mask applies to the calling thread and is inherited only by threads created after this call,
// which is why it must run before any other thread starts.
void CliInterrupt::keepFromOtherThreads()
{
    const sigset_t set = handledSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

// Only async-signal-safe calls here: write, signal, raise (and the
// lock-free atomic).
void CliInterrupt::handle(int signalNumber)
{
    // A second signal restores the default action and raises the signal again, so the process ends
    // at once without waiting for the job's end sequence.
    if (caught != 0) {
        std::signal(signalNumber, SIG_DFL);
        std::raise(signalNumber);
        return;
    }
    caught = signalNumber;
    // write can change errno, and the code the signal interrupted may still read it, so errno is
    // saved and put back.
    const int savedErrno = errno;
    const char byte = char(signalNumber);
    if (wakeFd >= 0)
        (void)!::write(wakeFd, &byte, 1);
    errno = savedErrno;
}

CliInterrupt::CliInterrupt()
{
    caught = 0;
    // The non-blocking ends mean the handler's write never stalls and onWake's drain loop stops
    // once the pipe is empty. If pipe2 fails, a signal is still recorded but nothing wakes the
    // event loop.
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) == 0) {
        notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, &CliInterrupt::onWake);
        wakeFd = pipeEnds[1];
    }
    struct sigaction action = {};
    action.sa_handler = &CliInterrupt::handle;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes calls the signal interrupts resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 2; ++i)
        sigaction(HandledSignals[i], &action, &previous[i]);
    const sigset_t set = handledSet();
    // keepFromOtherThreads blocked both signals, so the main thread unblocks them here to become
    // the one that receives them.
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    installed = this;
}

CliInterrupt::~CliInterrupt()
{
    for (int i = 0; i < 2; ++i)
        sigaction(HandledSignals[i], &previous[i], nullptr);
    installed = nullptr;
    // Cleared after the old handlers are restored and before the pipe is closed, so no handler can
    // write to a closed descriptor.
    wakeFd = -1;
    delete notifier;
    for (int end : pipeEnds) {
        if (end >= 0)
            ::close(end);
    }
}

QString CliInterrupt::signalName(int signalNumber)
{
    return signalNumber == SIGTERM ? QString("SIGTERM") : QString("SIGINT");
}

void CliInterrupt::onWake()
{
    char byte = 0;
    // Reads until the pipe is empty, so several queued bytes produce a single wake. The signal
    // number emitted comes from caught, not from the bytes read.
    while (::read(pipeEnds[0], &byte, 1) == 1) {
    }
    emit interrupted(caught);
}

// SPDX-License-Identifier: Apache-2.0
#ifndef PROCESSTHREADS_H
#define PROCESSTHREADS_H

#include <QString>
#include <QtTest>

// Threads of this process, ours and Qt's: a job or page that goes away
// must leave this where it found it.
int runningThreads();
// runningThreads() once the threads Qt keeps for the whole process are
// there: on Windows the shell's file-icon thread and the multimedia timer
// thread, which start at the first file icon and the first fast timer. The
// count a test starts from.
int idleThreadsOfProcess();
// True once the count is back to `count`: exactly on Linux; on Windows at
// most that many, since a thread the system keeps for itself may end there
// (Wine ends some of them when idle).
bool threadsBackTo(int count);
QString threadsText(int count);

// In a test case: waits until the threads are back to `count`, else fails.
#define QTRY_THREADS_BACK_TO(count, timeoutMs)                                                                         \
    QTRY_VERIFY2_WITH_TIMEOUT(threadsBackTo(count), qPrintable(threadsText(count)), timeoutMs)

#endif // PROCESSTHREADS_H

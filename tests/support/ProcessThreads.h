// SPDX-License-Identifier: Apache-2.0
#ifndef PROCESSTHREADS_H
#define PROCESSTHREADS_H

#include <QString>
#include <QtTest>

// Threads of this process, ours and Qt's: a job or page that goes away
// must leave this where it found it. On Windows the threads the system
// starts for itself in a process are left out.
int runningThreads();
// runningThreads() once the threads Qt keeps for the whole process are
// there: on Windows the shell's file-icon thread, which Qt starts at the
// first file icon a widget asks for. The count a test starts from.
int idleThreadsOfProcess();
bool threadsBackTo(int count);
QString threadsText(int count);

// In a test case: waits until the threads are back to `count`, else fails.
#define QTRY_THREADS_BACK_TO(count, timeoutMs)                                                                         \
    QTRY_VERIFY2_WITH_TIMEOUT(threadsBackTo(count), qPrintable(threadsText(count)), timeoutMs)

#endif // PROCESSTHREADS_H

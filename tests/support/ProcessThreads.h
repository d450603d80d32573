// SPDX-License-Identifier: Apache-2.0
#ifndef PROCESSTHREADS_H
#define PROCESSTHREADS_H

// Threads of this process, ours and Qt's: a job or page that goes away
// must leave this where it found it.
int runningThreads();
// runningThreads() once the threads Qt keeps for the whole process are
// there: on Windows the shell's file-icon thread and the multimedia timer
// thread, which start at the first file icon and the first fast timer. The
// count a test starts from.
int idleThreadsOfProcess();

#endif // PROCESSTHREADS_H

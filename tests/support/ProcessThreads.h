// SPDX-License-Identifier: Apache-2.0
#ifndef PROCESSTHREADS_H
#define PROCESSTHREADS_H

#include <QDir>

// Threads of this process, ours and Qt's: a job or page that goes away
// must leave this where it found it.
inline int runningThreads()
{
    return int(QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

#endif // PROCESSTHREADS_H

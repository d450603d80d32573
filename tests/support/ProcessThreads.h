// SPDX-License-Identifier: Apache-2.0
#ifndef PROCESSTHREADS_H
#define PROCESSTHREADS_H

// Threads of this process, ours and Qt's: a job or page that goes away
// must leave this where it found it.
int runningThreads();

#endif // PROCESSTHREADS_H

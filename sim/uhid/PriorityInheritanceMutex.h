// SPDX-License-Identifier: Apache-2.0
#ifndef PRIORITYINHERITANCEMUTEX_H
#define PRIORITYINHERITANCEMUTEX_H

#include <pthread.h>

// A mutex whose holder runs at the priority of its most urgent waiter, so a
// real-time thread waiting for it is never held up by a lower-priority
// thread that got preempted while holding it. Meets BasicLockable (use with
// std::lock_guard, std::unique_lock and std::condition_variable_any).
class PriorityInheritanceMutex
{
public:
    PriorityInheritanceMutex();
    ~PriorityInheritanceMutex();
    PriorityInheritanceMutex(const PriorityInheritanceMutex &) = delete;
    PriorityInheritanceMutex &operator=(const PriorityInheritanceMutex &) = delete;

    void lock();
    void unlock();

private:
    pthread_mutex_t mutex;
};

#endif // PRIORITYINHERITANCEMUTEX_H

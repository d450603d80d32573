// SPDX-License-Identifier: Apache-2.0
#include "PriorityInheritanceMutex.h"

#include <system_error>

namespace {

// pthread calls return the error number itself instead of setting errno, so any nonzero result
// becomes a std::system_error carrying that number and the call's name.
void check(int result, const char *what)
{
    if (result != 0)
        throw std::system_error(result, std::generic_category(), what);
}

} // namespace

PriorityInheritanceMutex::PriorityInheritanceMutex()
{
    pthread_mutexattr_t attributes;
    check(pthread_mutexattr_init(&attributes), "pthread_mutexattr_init");
    // Priority inheritance has to be chosen before the mutex is initialised; the attributes are
    // only read by pthread_mutex_init and are dropped right after.
    check(pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT), "pthread_mutexattr_setprotocol");
    check(pthread_mutex_init(&mutex, &attributes), "pthread_mutex_init");
    pthread_mutexattr_destroy(&attributes);
}

PriorityInheritanceMutex::~PriorityInheritanceMutex()
{
    pthread_mutex_destroy(&mutex);
}

void PriorityInheritanceMutex::lock()
{
    check(pthread_mutex_lock(&mutex), "pthread_mutex_lock");
}

void PriorityInheritanceMutex::unlock()
{
    pthread_mutex_unlock(&mutex);
}

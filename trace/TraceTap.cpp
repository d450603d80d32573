// SPDX-License-Identifier: Apache-2.0
#include "TraceTap.h"

#include "TraceRecorder.h"

#include <mutex>

namespace {

// Guards the pointer and keeps the recorder alive while a call is in it.
std::mutex &tapMutex()
{
    // A function-local static, so the mutex is constructed on first use by whichever thread calls
    // first.
    static std::mutex mutex;
    return mutex;
}

// The single attached recorder. It is read and written only while tapMutex() is held.
TraceRecorder *attached = nullptr;

} // namespace

// Attaching the recorder that is already attached succeeds again. The relaxed store is enough,
// because each forwarding call checks the pointer again under the mutex.
bool TraceTap::attach(TraceRecorder *recorder)
{
    std::lock_guard<std::mutex> guard(tapMutex());
    if (attached && attached != recorder)
        return false;
    attached = recorder;
    on.store(true, std::memory_order_relaxed);
    return true;
}

// A recorder that is not attached changes nothing, so stop() can call this every time. Forwarding
// calls hold the mutex for their whole length, so taking it here waits out any record in progress.
void TraceTap::detach(TraceRecorder *recorder)
{
    std::lock_guard<std::mutex> guard(tapMutex());
    if (attached != recorder)
        return;
    attached = nullptr;
    on.store(false, std::memory_order_relaxed);
}

void TraceTap::hidInterrupt(const TraceAdapter &adapter, TraceDirection direction, const uint8_t *report, size_t length,
                            TraceOutcome outcome)
{
    std::lock_guard<std::mutex> guard(tapMutex());
    // The mutex stays held across the recorder's call, so the recorder must not call attach() or
    // detach() from inside it.
    if (attached)
        attached->recordHidInterrupt(adapter, direction, report, length, outcome);
}

void TraceTap::hidFeature(const TraceAdapter &adapter, TraceDirection direction, const uint8_t *report, size_t length,
                          TraceOutcome outcome)
{
    std::lock_guard<std::mutex> guard(tapMutex());
    if (attached)
        attached->recordHidFeature(adapter, direction, report, length, outcome);
}

void TraceTap::serial(const TraceAdapter &adapter, TraceDirection direction, const uint8_t *data, size_t length,
                      TraceOutcome outcome)
{
    std::lock_guard<std::mutex> guard(tapMutex());
    if (attached)
        attached->recordSerial(adapter, direction, data, length, outcome);
}

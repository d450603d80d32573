// SPDX-License-Identifier: Apache-2.0
#ifndef TRACETAP_H
#define TRACETAP_H

#include "TraceTypes.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class TraceRecorder;

// Where the device layer hands over what crossed the link. While no
// recording runs, enabled() is one relaxed atomic load and the callers skip
// everything else (they test it before building anything to pass on).
// Calls may come from any thread.
class TraceTap
{
public:
    static bool enabled() noexcept { return on.load(std::memory_order_relaxed); }

    // `report` starts with the report ID byte (0 for unnumbered reports);
    // `length` counts it. For a read that did not complete, pass no bytes.
    static void hidInterrupt(const TraceAdapter &adapter, TraceDirection direction, const uint8_t *report,
                             size_t length, TraceOutcome outcome);
    static void hidFeature(const TraceAdapter &adapter, TraceDirection direction, const uint8_t *report, size_t length,
                           TraceOutcome outcome);
    static void serial(const TraceAdapter &adapter, TraceDirection direction, const uint8_t *data, size_t length,
                       TraceOutcome outcome);

    // One recorder at a time. attach() is false when another one is attached.
    // detach() returns once no call into the recorder is under way.
    static bool attach(TraceRecorder *recorder);
    static void detach(TraceRecorder *recorder);

private:
    static inline std::atomic<bool> on{false};
};

#endif // TRACETAP_H

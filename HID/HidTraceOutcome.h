// SPDX-License-Identifier: Apache-2.0
#ifndef HIDTRACEOUTCOME_H
#define HIDTRACEOUTCOME_H

#include "HidOsLayer.h"
#include "trace/TraceTypes.h"

// How a report transfer ended, as the transfer trace records it.
inline TraceOutcome hidTraceOutcome(HidIoResult result)
{
    switch (result) {
    case HidIoResult::Ok: return TraceOutcome::Ok;
    case HidIoResult::TimedOut: return TraceOutcome::TimedOut;
    case HidIoResult::Failed: break;
    }
    return TraceOutcome::Failed;
}

#endif // HIDTRACEOUTCOME_H

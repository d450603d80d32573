// SPDX-License-Identifier: Apache-2.0
#ifndef RFPAUSE_H
#define RFPAUSE_H

#include <functional>

// The fixed waits of the RF procedures. Tests replace the sleep to record
// the waits instead of spending them.
using RfPause = std::function<void(int ms)>;

// Sleeps the calling thread.
RfPause rfSleepPause();

#endif // RFPAUSE_H

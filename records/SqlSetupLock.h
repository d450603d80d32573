// SPDX-License-Identifier: Apache-2.0
#ifndef SQLSETUPLOCK_H
#define SQLSETUPLOCK_H

#include <mutex>

// Held while a Qt SQL connection is added or removed. The recorder and the
// sender each make their connections on a thread of their own, and Qt SQL's
// process-wide tables did not survive that unguarded: the command-line tool
// now and then hung or crashed at exit, while Qt freed them.
std::mutex &sqlSetupLock();

#endif // SQLSETUPLOCK_H

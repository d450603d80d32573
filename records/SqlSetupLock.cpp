// SPDX-License-Identifier: Apache-2.0
#include "SqlSetupLock.h"

std::mutex &sqlSetupLock()
{
    // A function-local static is built once, even when first called from two threads, so every
    // store shares this single mutex.
    static std::mutex lock;
    return lock;
}

// SPDX-License-Identifier: Apache-2.0
#include "RfPause.h"

#include <QThread>

RfPause rfSleepPause()
{
    return [](int ms) {
        // Zero or negative waits return at once without sleeping.
        if (ms > 0)
            QThread::msleep(static_cast<unsigned long>(ms));
    };
}

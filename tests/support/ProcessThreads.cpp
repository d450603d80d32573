// SPDX-License-Identifier: Apache-2.0
#include "ProcessThreads.h"

#include <QDir>

int runningThreads()
{
    return int(QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

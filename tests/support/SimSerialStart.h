// SPDX-License-Identifier: Apache-2.0
#ifndef SIMSERIALSTART_H
#define SIMSERIALSTART_H

#include "sim/SimSerialTarget.h"

#include <QString>
#include <QtTest>

// Starts a simulated serial target. It serves a pseudo-terminal, which
// Windows does not have: there the case is skipped with the target's reason
// (the Windows serial stack has its own suite, tst_serialportpair).
#ifdef Q_OS_WIN
#define START_SIM_SERIAL_TARGET(target)                                                                                \
    do {                                                                                                               \
        if (!(target).start())                                                                                         \
            QSKIP(qPrintable(QString::fromStdString((target).startError())));                                          \
    } while (false)
#else
#define START_SIM_SERIAL_TARGET(target) QVERIFY((target).start())
#endif

#endif // SIMSERIALSTART_H

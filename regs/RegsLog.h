// SPDX-License-Identifier: Apache-2.0
#ifndef REGSLOG_H
#define REGSLOG_H

#include <QLoggingCategory>

// Messages of this library; switched with QT_LOGGING_RULES="tarnlink.regs.debug=false" etc.
Q_DECLARE_LOGGING_CATEGORY(lcRegs)

#endif // REGSLOG_H

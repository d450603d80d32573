// SPDX-License-Identifier: Apache-2.0
#ifndef SIMLOG_H
#define SIMLOG_H

#include <QLoggingCategory>

// Messages of this library; switched with QT_LOGGING_RULES="tarnlink.sim.debug=false" etc.
Q_DECLARE_LOGGING_CATEGORY(lcSim)

#endif // SIMLOG_H

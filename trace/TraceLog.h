// SPDX-License-Identifier: Apache-2.0
#ifndef TRACELOG_H
#define TRACELOG_H

#include <QLoggingCategory>

// Messages of this library; switched with QT_LOGGING_RULES="tarnlink.trace.debug=false" etc.
Q_DECLARE_LOGGING_CATEGORY(lcTrace)

#endif // TRACELOG_H

// SPDX-License-Identifier: Apache-2.0
#ifndef APPLOG_H
#define APPLOG_H

#include <QLoggingCategory>

// Messages of this library; switched with QT_LOGGING_RULES="tarnlink.app.debug=false" etc.
Q_DECLARE_LOGGING_CATEGORY(lcApp)

#endif // APPLOG_H

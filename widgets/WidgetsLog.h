// SPDX-License-Identifier: Apache-2.0
#ifndef WIDGETSLOG_H
#define WIDGETSLOG_H

#include <QLoggingCategory>

// Messages of this library; switched with QT_LOGGING_RULES="tarnlink.widgets.debug=false" etc.
Q_DECLARE_LOGGING_CATEGORY(lcWidgets)

#endif // WIDGETSLOG_H

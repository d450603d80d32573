// SPDX-License-Identifier: Apache-2.0
#ifndef HIDLOG_H
#define HIDLOG_H

#include <QLoggingCategory>

// Messages of this library; switched with QT_LOGGING_RULES="tarnlink.hid.debug=false" etc.
Q_DECLARE_LOGGING_CATEGORY(lcHid)

#endif // HIDLOG_H

// SPDX-License-Identifier: Apache-2.0
#ifndef LINKLOG_H
#define LINKLOG_H

#include <QLoggingCategory>

// Messages of this library; switched with QT_LOGGING_RULES="tarnlink.link.debug=false" etc.
Q_DECLARE_LOGGING_CATEGORY(lcLink)

#endif // LINKLOG_H

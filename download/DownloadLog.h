// SPDX-License-Identifier: Apache-2.0
#ifndef DOWNLOADLOG_H
#define DOWNLOADLOG_H

#include <QLoggingCategory>

// Messages of this library; switched with QT_LOGGING_RULES="tarnlink.download.debug=false" etc.
Q_DECLARE_LOGGING_CATEGORY(lcDownload)

#endif // DOWNLOADLOG_H

// SPDX-License-Identifier: Apache-2.0
#ifndef RECORDSLOG_H
#define RECORDSLOG_H

#include <QLoggingCategory>

// Logging category of the job records.
Q_DECLARE_LOGGING_CATEGORY(lcRecords)

#endif // RECORDSLOG_H

// SPDX-License-Identifier: Apache-2.0
#ifndef RFTESTLOG_H
#define RFTESTLOG_H

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcRfTest)

#endif // RFTESTLOG_H

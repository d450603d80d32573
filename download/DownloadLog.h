#ifndef DOWNLOADLOG_H
#define DOWNLOADLOG_H

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcDownload)

#endif // DOWNLOADLOG_H

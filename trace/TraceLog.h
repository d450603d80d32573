#ifndef TRACELOG_H
#define TRACELOG_H

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcTrace)

#endif // TRACELOG_H

#include "TraceLog.h"

Q_LOGGING_CATEGORY(lcTrace, "tarnlink.trace")

#include "WidgetsLog.h"

Q_LOGGING_CATEGORY(lcWidgets, "tarnlink.widgets")

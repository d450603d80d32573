#include "HidLog.h"

Q_LOGGING_CATEGORY(lcHid, "tarnlink.hid")

#include "LinkLog.h"

Q_LOGGING_CATEGORY(lcLink, "tarnlink.link")

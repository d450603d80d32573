#include "RfTestLog.h"

Q_LOGGING_CATEGORY(lcRfTest, "tarnlink.rftest")

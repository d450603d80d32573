#include "CliLog.h"

Q_LOGGING_CATEGORY(lcCli, "tarnlink.cli")

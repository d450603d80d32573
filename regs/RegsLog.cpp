#include "RegsLog.h"

Q_LOGGING_CATEGORY(lcRegs, "tarnlink.regs")

// SPDX-License-Identifier: Apache-2.0
#include "RegsLog.h"

Q_LOGGING_CATEGORY(lcRegs, "tarnlink.regs")

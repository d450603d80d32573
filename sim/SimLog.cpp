// SPDX-License-Identifier: Apache-2.0
#include "SimLog.h"

Q_LOGGING_CATEGORY(lcSim, "tarnlink.sim")

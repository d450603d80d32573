// SPDX-License-Identifier: Apache-2.0
#include "TraceLog.h"

Q_LOGGING_CATEGORY(lcTrace, "tarnlink.trace")

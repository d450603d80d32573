// SPDX-License-Identifier: Apache-2.0
#include "RfTestLog.h"

Q_LOGGING_CATEGORY(lcRfTest, "tarnlink.rftest")

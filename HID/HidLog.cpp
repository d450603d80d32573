// SPDX-License-Identifier: Apache-2.0
#include "HidLog.h"

Q_LOGGING_CATEGORY(lcHid, "tarnlink.hid")

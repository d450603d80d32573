// SPDX-License-Identifier: Apache-2.0
#include "AppLog.h"

Q_LOGGING_CATEGORY(lcApp, "tarnlink.app")

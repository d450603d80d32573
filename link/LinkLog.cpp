// SPDX-License-Identifier: Apache-2.0
#include "LinkLog.h"

Q_LOGGING_CATEGORY(lcLink, "tarnlink.link")

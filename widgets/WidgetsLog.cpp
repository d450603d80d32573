// SPDX-License-Identifier: Apache-2.0
#include "WidgetsLog.h"

// Defines the category declared in WidgetsLog.h, which IconHelper uses for font-load messages.
Q_LOGGING_CATEGORY(lcWidgets, "tarnlink.widgets")

// SPDX-License-Identifier: Apache-2.0
#include "RecordsLog.h"

// Qt logging rules turn this category on or off by the name tarnlink.records.
Q_LOGGING_CATEGORY(lcRecords, "tarnlink.records")

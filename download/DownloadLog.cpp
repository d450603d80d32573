// SPDX-License-Identifier: Apache-2.0
#include "DownloadLog.h"

// The one definition behind the category the header declares; every qCWarning(lcDownload) logs
// under it.
Q_LOGGING_CATEGORY(lcDownload, "tarnlink.download")

#include "DownloadLog.h"

Q_LOGGING_CATEGORY(lcDownload, "tarnlink.download")

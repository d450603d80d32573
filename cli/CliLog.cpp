// SPDX-License-Identifier: Apache-2.0
#include "CliLog.h"

Q_LOGGING_CATEGORY(lcCli, "tarnlink.cli")

void CliLog::apply(bool verbose)
{
    if (verbose) {
        QLoggingCategory::setFilterRules("tarnlink.*=true");
        qSetMessagePattern("tarnlink-cli: [%{time hh:mm:ss.zzz}] %{category}: %{message}");
        return;
    }
    // Qt's own warnings stay: they tell of a broken installation.
    QLoggingCategory::setFilterRules("*.debug=false\ntarnlink.*=false");
}

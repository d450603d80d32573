// SPDX-License-Identifier: Apache-2.0
#include "RecordSettings.h"

#include "AppLog.h"

#include <QSettings>

namespace {
const char *const RecordsGroup = "RECORDS";
const char *const LocalFileKey = "local file";
const char *const ServerUrlKey = "server url";
} // namespace

void RecordSettings::load(QSettings &store)
{
    store.beginGroup(RecordsGroup);
    // This starts from the local default, so a missing file key keeps the default path.
    RecordDestination stored = RecordDestination::localDefault();
    stored.localPath = store.value(LocalFileKey, stored.localPath).toString();
    // A missing server key reads as an empty string.
    stored.serverUrl = store.value(ServerUrlKey).toString().trimmed();
    store.endGroup();
    QString error;
    // The stored destination is taken as a whole only when it validates.
    if (stored.validate(&error)) {
        destination = stored;
        return;
    }
    qCWarning(lcApp).noquote() << "records destination in the settings not used:" << error;
    // Otherwise the default applies, keeping a stored local path that is not blank. For example, a
    // valid path with a bad address keeps the path and drops the address.
    destination = RecordDestination::localDefault();
    if (!stored.localPath.trimmed().isEmpty())
        destination.localPath = stored.localPath;
}

void RecordSettings::save(QSettings &store) const
{
    store.beginGroup(RecordsGroup);
    // Both keys are always written, and the address may be empty.
    store.setValue(LocalFileKey, destination.localPath);
    store.setValue(ServerUrlKey, destination.serverUrl);
    store.endGroup();
}

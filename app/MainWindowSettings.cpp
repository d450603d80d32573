// SPDX-License-Identifier: Apache-2.0
#include "MainWindowSettings.h"

#include "AccessPassword.h"
#include "AppLog.h"

#include <QSettings>

namespace {
// Every key below lives in this group, so load and save open it first and close it when done.
// storedLanguage reaches the same key by joining group and key with a slash instead.
const char *const MainSettingGroup = "MAIN_SETTING";
const char *const FullFeatureKey = "full feature";
const char *const AccessPasswordKey = "access password";
const char *const UsbFixedPausesKey = "usb fixed pauses";
const char *const LanguageKey = "language";
} // namespace

// The digest starts at the default, so a window that never loads its settings still has a password
// to check against.
MainWindowSettings::MainWindowSettings() : passwordDigest(AccessPassword::defaultDigest())
{}

void MainWindowSettings::load(QSettings &store)
{
    store.beginGroup(MainSettingGroup);
    fullFeature = store.value(FullFeatureKey, false).toBool();
    const QString storedDigest = store.value(AccessPasswordKey).toString();
    // A missing key reads as an empty string. Whatever isWellFormed rejects falls back to the
    // default, and the warning is logged only when the key exists, so a first start stays quiet.
    if (AccessPassword::isWellFormed(storedDigest)) {
        passwordDigest = storedDigest;
    } else {
        passwordDigest = AccessPassword::defaultDigest();
        if (store.contains(AccessPasswordKey))
            qCWarning(lcApp, "unusable access password digest in the settings; the default password applies");
    }
    usbFixedPauses = store.value(UsbFixedPausesKey, false).toBool();
    language = store.value(LanguageKey).toString();
    store.endGroup();
}

void MainWindowSettings::save(QSettings &store) const
{
    store.beginGroup(MainSettingGroup);
    store.setValue(FullFeatureKey, fullFeature);
    store.setValue(AccessPasswordKey, passwordDigest);
    store.setValue(UsbFixedPausesKey, usbFixedPauses);
    // An empty language is not written, so a choice stored earlier stays in the file rather than
    // being cleared.
    if (!language.isEmpty())
        store.setValue(LanguageKey, language);
    store.endGroup();
}

QString MainWindowSettings::storedLanguage(QSettings &store)
{
    // The path is relative to the store's current group, so it is read with no group open.
    return store.value(QStringLiteral("%1/%2").arg(MainSettingGroup, LanguageKey)).toString();
}

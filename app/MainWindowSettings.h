// SPDX-License-Identifier: Apache-2.0
#ifndef MAINWINDOWSETTINGS_H
#define MAINWINDOWSETTINGS_H

#include <QString>

class QSettings;

// The main window's own entries of the settings file (group MAIN_SETTING):
// the Full Feature switch, the access password digest, the USB adapter's
// fixed pauses and the language. The pages and the serial settings keep their own groups.
struct MainWindowSettings
{
    bool fullFeature = false;
    // Salted digest of the access password, never the password itself.
    QString passwordDigest;
    bool usbFixedPauses = false;
    // The language chosen in the Language menu ("en", "zh_CN"); empty
    // follows the system locale.
    QString language;

    MainWindowSettings();
    // A missing entry gives its default; so does an unusable digest, with a
    // warning: the default password then applies.
    void load(QSettings &store);
    void save(QSettings &store) const;
    // Only the language, read before the window makes any text.
    static QString storedLanguage(QSettings &store);
};

#endif // MAINWINDOWSETTINGS_H

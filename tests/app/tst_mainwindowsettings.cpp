// SPDX-License-Identifier: Apache-2.0
#include "app/AccessPassword.h"
#include "app/MainWindowSettings.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class TestMainWindowSettings : public QObject
{
    Q_OBJECT

private slots:
    void emptyFileGivesDefaults();
    void roundTripThroughIniFile();
    void storedTextsReadAsSwitches_data();
    void storedTextsReadAsSwitches();
    void unusableDigestFallsBackToDefault_data();
    void unusableDigestFallsBackToDefault();
    void missingEntriesResetEarlierValues();
    void otherEntriesAreLeftAlone();

private:
    // A file of its own for each case: QSettings caches what it read of a
    // file by its size and time.
    QString iniPath() const
    {
        // Each case and data row gets its own file name, e.g. "emptyFileGivesDefaults-.ini" for a
        // case without rows, so no earlier write is read back from the cache.
        return dir.filePath(QString("%1-%2.ini").arg(QTest::currentTestFunction(), QTest::currentDataTag()));
    }

    QTemporaryDir dir;
};

void TestMainWindowSettings::emptyFileGivesDefaults()
{
    // The file does not exist yet, so load() sees no entries at all.
    QSettings store(iniPath(), QSettings::IniFormat);
    MainWindowSettings loaded;
    loaded.load(store);
    QVERIFY(!loaded.fullFeature);
    QVERIFY(!loaded.usbFixedPauses);
    QCOMPARE(loaded.passwordDigest, AccessPassword::defaultDigest());
    // The default digest must accept the built-in password text.
    QVERIFY(AccessPassword::matches("QZWRTPLMX", loaded.passwordDigest));
}

void TestMainWindowSettings::roundTripThroughIniFile()
{
    MainWindowSettings saved;
    saved.fullFeature = true;
    saved.usbFixedPauses = true;
    saved.passwordDigest = AccessPassword::digestFor("Sesame");
    {
        QSettings store(iniPath(), QSettings::IniFormat);
        saved.save(store);
    }
    QSettings store(iniPath(), QSettings::IniFormat);
    // save() writes only the one group, under the keys checked below.
    QCOMPARE(store.childGroups(), QStringList{"MAIN_SETTING"});
    QCOMPARE(store.value("MAIN_SETTING/full feature").toBool(), true);
    QCOMPARE(store.value("MAIN_SETTING/usb fixed pauses").toBool(), true);
    QCOMPARE(store.value("MAIN_SETTING/access password").toString(), saved.passwordDigest);

    MainWindowSettings loaded;
    loaded.load(store);
    QVERIFY(loaded.fullFeature);
    QVERIFY(loaded.usbFixedPauses);
    QCOMPARE(loaded.passwordDigest, saved.passwordDigest);
    // The digest was made from "Sesame", so this only passes if matches() ignores letter case.
    QVERIFY(AccessPassword::matches("sesame", loaded.passwordDigest));
}

// A hand-edited file holds texts.
void TestMainWindowSettings::storedTextsReadAsSwitches_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("on");
    QTest::newRow("true") << "true" << true;
    QTest::newRow("false") << "false" << false;
    QTest::newRow("1") << "1" << true;
    QTest::newRow("0") << "0" << false;
}

void TestMainWindowSettings::storedTextsReadAsSwitches()
{
    QFETCH(QString, text);
    QFETCH(bool, on);
    QFile file(iniPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // "%20" is how an ini file under QSettings spells a space in a key; both switches get the same
    // text.
    file.write(QString("[MAIN_SETTING]\nfull%20feature=%1\nusb%20fixed%20pauses=%1\n").arg(text).toUtf8());
    file.close();
    QSettings store(iniPath(), QSettings::IniFormat);
    MainWindowSettings loaded;
    loaded.load(store);
    QCOMPARE(loaded.fullFeature, on);
    QCOMPARE(loaded.usbFixedPauses, on);
}

void TestMainWindowSettings::unusableDigestFallsBackToDefault_data()
{
    QTest::addColumn<QString>("stored");
    const QString good = AccessPassword::digestFor("x");
    QTest::newRow("plain password") << "QZWRTPLMX";
    QTest::newRow("empty") << "";
    // Keeps the rest of a valid digest but swaps the scheme name, so only the scheme is wrong.
    QTest::newRow("other scheme") << QString(good).replace("pbkdf2-sha256", "md5");
    // Keeps the first three ':'-separated fields and drops everything after them.
    QTest::newRow("key cut off") << good.section(':', 0, 2);
}

void TestMainWindowSettings::unusableDigestFallsBackToDefault()
{
    QFETCH(QString, stored);
    QSettings store(iniPath(), QSettings::IniFormat);
    store.setValue("MAIN_SETTING/access password", stored);
    store.setValue("MAIN_SETTING/full feature", true);
    MainWindowSettings loaded;
    // A non-default value set first, so the check below shows load() replaced it and did not keep
    // it.
    loaded.passwordDigest = AccessPassword::digestFor("earlier");
    // The case fails unless load() emits exactly this warning.
    QTest::ignoreMessage(QtWarningMsg, "unusable access password digest in the settings; the default password applies");
    loaded.load(store);
    QCOMPARE(loaded.passwordDigest, AccessPassword::defaultDigest());
    // The other entries still count.
    QVERIFY(loaded.fullFeature);
}

// load() gives absent entries their defaults instead of leaving the object's earlier values in
// place.
void TestMainWindowSettings::missingEntriesResetEarlierValues()
{
    QSettings store(iniPath(), QSettings::IniFormat);
    store.setValue("MAIN_SETTING/usb fixed pauses", true);
    MainWindowSettings loaded;
    loaded.fullFeature = true;
    // Set here so the final check shows a missing digest becomes the default, not "earlier".
    loaded.passwordDigest = AccessPassword::digestFor("earlier");
    loaded.load(store);
    QVERIFY(!loaded.fullFeature);
    QVERIFY(loaded.usbFixedPauses);
    QCOMPARE(loaded.passwordDigest, AccessPassword::defaultDigest());
}

void TestMainWindowSettings::otherEntriesAreLeftAlone()
{
    QSettings store(iniPath(), QSettings::IniFormat);
    store.setValue("MAIN_SETTING/unknown entry", "kept");
    store.setValue("SERIAL_PROPERTY/baudRate", 57600);
    MainWindowSettings loaded;
    loaded.load(store);
    // Saving into the same store must not remove keys that MainWindowSettings does not know.
    loaded.save(store);
    // Flushes to the file and re-reads it, so the checks below see what was written.
    store.sync();
    QCOMPARE(store.value("MAIN_SETTING/unknown entry").toString(), QString("kept"));
    QCOMPARE(store.value("SERIAL_PROPERTY/baudRate").toInt(), 57600);
    // save() must leave the store at its top level, not inside MAIN_SETTING.
    QCOMPARE(store.group(), QString());
    // The 2 foreign keys plus the 3 written by save(): full feature, usb fixed pauses and access
    // password.
    QCOMPARE(store.allKeys().size(), 5);
}

QTEST_GUILESS_MAIN(TestMainWindowSettings)
#include "tst_mainwindowsettings.moc"

// SPDX-License-Identifier: Apache-2.0
#include "i18n/AppTranslation.h"

#include <QCoreApplication>
#include <QtTest>

using Language = AppTranslation::Language;
// Needed so Language can be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(AppTranslation::Language)

class TestAppTranslation : public QObject
{
    Q_OBJECT

private slots:
    void choosesSavedChoiceElseLocale_data();
    void choosesSavedChoiceElseLocale();
    void installsAndRemovesCatalogs();
    void missingCatalogIsReported();
};

void TestAppTranslation::choosesSavedChoiceElseLocale_data()
{
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<Language>("expected");
    // Rows with no saved choice: any Chinese locale, zh_CN or zh_TW, gives Chinese and every other
    // locale, C included, gives English; a known saved code wins over the locale, and an unknown
    // one such as fr is ignored so the locale decides.
    QTest::newRow("no choice, Chinese locale") << QString() << "zh_CN" << Language::Chinese;
    QTest::newRow("no choice, Taiwan") << QString() << "zh_TW" << Language::Chinese;
    QTest::newRow("no choice, English locale") << QString() << "en_US" << Language::English;
    QTest::newRow("no choice, German locale") << QString() << "de_DE" << Language::English;
    QTest::newRow("no choice, C locale") << QString() << "C" << Language::English;
    QTest::newRow("English chosen, Chinese locale") << "en"
                                                    << "zh_CN" << Language::English;
    QTest::newRow("Chinese chosen, C locale") << "zh_CN"
                                              << "C" << Language::Chinese;
    QTest::newRow("unknown choice follows locale") << "fr"
                                                   << "zh_CN" << Language::Chinese;
}

void TestAppTranslation::choosesSavedChoiceElseLocale()
{
    QFETCH(QString, saved);
    QFETCH(QString, locale);
    QFETCH(Language, expected);
    QCOMPARE(AppTranslation::choose(saved, QLocale(locale)), expected);
    // What is saved reads back as the same language.
    QCOMPARE(AppTranslation::choose(AppTranslation::code(expected), QLocale(locale)), expected);
}

void TestAppTranslation::installsAndRemovesCatalogs()
{
    const char *ourContext = "MainWindow";
    const char *ourText = "&Language";
    // For Chinese each base name gets the suffix _zh_CN, as the warning in
    // missingCatalogIsReported shows.
    AppTranslation translation({"tarnlink", "tarnlink-cli"});
    QVERIFY(translation.apply(Language::Chinese));
    QCOMPARE(translation.language(), Language::Chinese);
    QCOMPARE(QCoreApplication::translate(ourContext, ourText), QString::fromUtf8("语言(&L)"));
    // Qt's own catalog gives the standard buttons their Chinese names.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("取消"));

    // Switching to English takes the translators out, so translate() hands back the source text,
    // for Qt's strings as well as the application's.
    QVERIFY(translation.apply(Language::English));
    QCOMPARE(QCoreApplication::translate(ourContext, ourText), QString(ourText));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Cancel"));

    // Leaving removes what it installed.
    QVERIFY(translation.apply(Language::Chinese));
    {
        // gone never applied a language, so its destructor has nothing to remove and translation's
        // Chinese catalogs stay in effect.
        AppTranslation gone({"tarnlink"});
    }
    QVERIFY(QCoreApplication::translate(ourContext, ourText) != QString(ourText));
}

void TestAppTranslation::missingCatalogIsReported()
{
    AppTranslation translation({"tarnlink", "no-such-catalog"});
    // The expected warning must be registered before apply() logs it, and the test fails if it
    // never appears.
    QTest::ignoreMessage(QtWarningMsg, "translation catalog no-such-catalog_zh_CN is not built in");
    // apply() reports false when any catalog is absent, even though the ones found are still
    // installed.
    QVERIFY(!translation.apply(Language::Chinese));
    // What exists is installed all the same.
    QVERIFY(QCoreApplication::translate("MainWindow", "&Language") != QString("&Language"));
}

QTEST_GUILESS_MAIN(TestAppTranslation)
#include "tst_apptranslation.moc"

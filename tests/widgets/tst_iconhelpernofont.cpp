// SPDX-License-Identifier: Apache-2.0
#include <QFontDatabase>
#include <QtTest>

#include "widgets/IconHelper.h"

// Built without the resources: the icon font is missing.
class TestIconHelperNoFont : public QObject
{
    Q_OBJECT

private slots:
    void missingFontIsLoggedAndDefaultKept();
};

void TestIconHelperNoFont::missingFontIsLoggedAndDefaultKept()
{
    QTest::ignoreMessage(QtDebugMsg, "load fontawesome-webfont.ttf error");
    IconHelper *helper = IconHelper::instance();
    QVERIFY(helper);
    QCOMPARE(helper->font().family(), QFont().family());
    // Icons still draw, in the default font.
    const QPixmap pix = helper->createPixmap("#000000", 'A', 20, 30, 30);
    QCOMPARE(pix.size(), QSize(30, 30));
}

QTEST_MAIN(TestIconHelperNoFont)
#include "tst_iconhelpernofont.moc"

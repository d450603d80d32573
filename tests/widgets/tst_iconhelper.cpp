// SPDX-License-Identifier: Apache-2.0
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include "widgets/IconHelper.h"

namespace {

// Character codes handed to IconHelper; iconFontComesFromResources checks that the font contains
// the first one.
const int iconDownload = 0xF019;
const int iconServer = 0xF233;
const int iconRss = 0xF143;

// Renders the button's current icon at its icon size and converts it to ARGB32, so images from
// different sources compare pixel by pixel.
QImage iconImage(const QToolButton *btn)
{
    return btn->icon().pixmap(btn->iconSize()).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage asImage(const QPixmap &pix)
{
    return pix.toImage().convertToFormat(QImage::Format_ARGB32);
}

// Bounding box of the pixels that are not fully transparent.
QRect inkBounds(const QImage &image)
{
    // Unions one-pixel rectangles; an image with no visible pixel yields an empty QRect.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// sendEvent delivers at once and through the widget's event filters, so any icon swap is visible
// right after the call.
void sendEnter(QWidget *w)
{
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(w, &enter);
}

void sendLeave(QWidget *w)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w, &leave);
}

} // namespace

// init builds a fresh panel with three checkable buttons for every test and cleanup deletes it.
// The helper is one shared instance, so each test restyles the buttons it checks.
class TestIconHelper : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void oneInstanceOwnedByApplication();
    void iconFontComesFromResources();
    void createPixmapDrawsCentredGlyphInColour();
    void styleSheetForLeft();
    void styleSheetForUnknownType();
    void borderPartByType_data();
    void borderPartByType();
    void buttonsGetNormalIconsAndSize();
    void iconsSwapOnEnterAndLeave();
    void checkedButtonStaysDarkAfterLeave();
    void filterPassesEventsOn();
    void unstyledButtonHasNoPixmap();
    void restyledButtonUsesLatestIcons();
    void missingCharactersStyleOnlyCoveredButtons();

private:
    void styleNavigation(const QString &type, const QList<int> &chars);

    // The panel owns the buttons; deleting it in cleanup deletes them too, and the list is cleared
    // to match.
    QWidget *panel = nullptr;
    QList<QToolButton *> buttons;
};

void TestIconHelper::init()
{
    panel = new QWidget;
    // The expected style sheets contain a "QWidget#widget_left" rule, which selects the panel by
    // this name.
    panel->setObjectName("widget_left");
    auto *layout = new QVBoxLayout(panel);
    for (const char *text : {"REG_ASST", "RF_TEST", "DOWNLOAD"}) {
        auto *btn = new QToolButton(panel);
        btn->setText(text);
        btn->setCheckable(true);
        layout->addWidget(btn);
        buttons.append(btn);
    }
}

void TestIconHelper::cleanup()
{
    delete panel;
    panel = nullptr;
    buttons.clear();
}

// Sets the "flag" property that the QWidget[flag="..."] selectors match. In setStyle, 25 is the
// glyph size, 45 by 30 the icon size and 5 the border width. The colours are border, normal
// background, hover background, normal text and hover text, in that order, as the expected sheets
// show.
void TestIconHelper::styleNavigation(const QString &type, const QList<int> &chars)
{
    panel->setProperty("flag", type);
    IconHelper::instance()->setStyle(panel, buttons, chars, 25, 45, 30, type, 5, "#00BB9E", "#DEF0FE", "#EAF7FF",
                                     "#386487", "#FF0000");
}

void TestIconHelper::oneInstanceOwnedByApplication()
{
    // Repeated calls return the same object, and its parent is the application, which therefore
    // owns it.
    IconHelper *first = IconHelper::instance();
    QVERIFY(first);
    QCOMPARE(IconHelper::instance(), first);
    QCOMPARE(first->parent(), qApp);
}

void TestIconHelper::iconFontComesFromResources()
{
    // This test links only tarnlink_widgets: the font must arrive through it.
    const QFont font = IconHelper::instance()->font();
    // The family must be FontAwesome and must contain the glyph, although only tarnlink_widgets is
    // linked.
    QCOMPARE(font.family(), QStringLiteral("FontAwesome"));
    QVERIFY(QFontMetrics(font).inFontUcs4(iconDownload));
}

void TestIconHelper::createPixmapDrawsCentredGlyphInColour()
{
    // Arguments: colour, character, glyph size 20, pixmap 40 by 36.
    const QPixmap pix = IconHelper::instance()->createPixmap("#FF0000", iconDownload, 20, 40, 36);
    QCOMPARE(pix.size(), QSize(40, 36));
    const QImage image = asImage(pix);

    // Opposite corners must stay transparent: only the glyph is drawn.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(39, 35)), 0);

    int solidRed = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == qRgba(255, 0, 0, 255))
                ++solidRed;
    // More than 40 fully opaque pure-red pixels means the glyph body is in the requested colour,
    // not just edge pixels.
    QVERIFY2(solidRed > 40, qPrintable(QString::number(solidRed)));

    // The glyph is about 20 pixels and sits in the middle of the pixmap.
    const QRect ink = inkBounds(image);
    // For size 20 the ink is 15–22 pixels wide. Its centre must be within 2 of x=20 (40/2) and
    // within 4 of y=18 (36/2).
    QVERIFY2(ink.width() >= 15 && ink.width() <= 22, qPrintable(QString::number(ink.width())));
    QVERIFY(qAbs(ink.center().x() - 20) <= 2);
    QVERIFY2(qAbs(ink.center().y() - 18) <= 4, qPrintable(QString::number(ink.center().y())));
}

void TestIconHelper::styleSheetForLeft()
{
    styleNavigation("left", {iconServer, iconRss, iconDownload});
    // For "left" the hover/checked border is only on the left, 5px. Padding is the border width on
    // that side and twice it elsewhere: 10px 10px 10px 5px.
    QCOMPARE(panel->styleSheet(),
             QStringLiteral("QWidget[flag=\"left\"] QAbstractButton{border-style:none;border-radius:0px;"
                            "padding:5px;color:#386487;background:#DEF0FE;}"
                            "QWidget[flag=\"left\"] QAbstractButton:hover,QWidget[flag=\"left\"] "
                            "QAbstractButton:pressed,QWidget[flag=\"left\"] QAbstractButton:checked{"
                            "border-style:solid;border-width:0px 0px 0px 5px;padding:10px 10px 10px 5px;"
                            "border-color:#00BB9E;color:#FF0000;background:#EAF7FF;}"
                            "QWidget#widget_left{background:#DEF0FE;}"
                            "QWidget>QToolButton{border-width:0px;}"
                            "QWidget>QToolButton{background-color:#DEF0FE;color:#386487;}"
                            "QWidget>QToolButton:hover,QWidget>QToolButton:pressed,"
                            "QWidget>QToolButton:checked{background-color:#EAF7FF;color:#FF0000;}"));
}

void TestIconHelper::styleSheetForUnknownType()
{
    // "Left" with a capital letter matches no side, so the hover rule has no border-width and no
    // padding; the rest of the sheet is unchanged.
    styleNavigation("Left", {iconServer, iconRss, iconDownload});
    QCOMPARE(panel->styleSheet(),
             QStringLiteral("QWidget[flag=\"Left\"] QAbstractButton{border-style:none;border-radius:0px;"
                            "padding:5px;color:#386487;background:#DEF0FE;}"
                            "QWidget[flag=\"Left\"] QAbstractButton:hover,QWidget[flag=\"Left\"] "
                            "QAbstractButton:pressed,QWidget[flag=\"Left\"] QAbstractButton:checked{"
                            "border-style:solid;border-color:#00BB9E;color:#FF0000;background:#EAF7FF;}"
                            "QWidget#widget_left{background:#DEF0FE;}"
                            "QWidget>QToolButton{border-width:0px;}"
                            "QWidget>QToolButton{background-color:#DEF0FE;color:#386487;}"
                            "QWidget>QToolButton:hover,QWidget>QToolButton:pressed,"
                            "QWidget>QToolButton:checked{background-color:#EAF7FF;color:#FF0000;}"));
}

void TestIconHelper::borderPartByType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("borderWidth");
    QTest::addColumn<QString>("hoverRuleBody");

    // Padding pattern per side, for example width 3 on top gives padding 3px 6px 6px 6px, and left
    // with width 4 gives 8px 8px 8px 4px.
    QTest::newRow("top")
        << "top" << 3
        << "border-style:solid;border-width:3px 0px 0px 0px;padding:3px 6px 6px 6px;border-color:#00BB9E;";
    QTest::newRow("right")
        << "right" << 3
        << "border-style:solid;border-width:0px 3px 0px 0px;padding:6px 3px 6px 6px;border-color:#00BB9E;";
    QTest::newRow("bottom")
        << "bottom" << 3
        << "border-style:solid;border-width:0px 0px 3px 0px;padding:6px 6px 3px 6px;border-color:#00BB9E;";
    QTest::newRow("left")
        << "left" << 4
        << "border-style:solid;border-width:0px 0px 0px 4px;padding:8px 8px 8px 4px;border-color:#00BB9E;";
    // An empty type behaves like an unknown one: only the border style and colour remain.
    QTest::newRow("empty") << "" << 4 << "border-style:solid;border-color:#00BB9E;";
}

void TestIconHelper::borderPartByType()
{
    QFETCH(QString, type);
    QFETCH(int, borderWidth);
    QFETCH(QString, hoverRuleBody);

    IconHelper::instance()->setStyle(panel, buttons, {iconServer, iconRss, iconDownload}, 25, 45, 30, type, borderWidth,
                                     "#00BB9E", "#DEF0FE", "#EAF7FF", "#386487", "#FF0000");
    // The hover body must be followed directly by the hover text colour and background inside the
    // checked rule.
    const QString expected =
        QStringLiteral("QAbstractButton:checked{%1color:#FF0000;background:#EAF7FF;}").arg(hoverRuleBody);
    QVERIFY2(panel->styleSheet().contains(expected), qPrintable(panel->styleSheet()));
}

void TestIconHelper::buttonsGetNormalIconsAndSize()
{
    styleNavigation("left", {iconServer, iconRss, iconDownload});
    IconHelper *helper = IconHelper::instance();
    // Every button gets a 45×30 icon size. Its normal and dark pixmaps differ, and the icon it
    // shows at rest is the normal one.
    for (QToolButton *btn : qAsConst(buttons)) {
        QCOMPARE(btn->iconSize(), QSize(45, 30));
        const QPixmap normal = helper->getPixmap(btn, true);
        const QPixmap dark = helper->getPixmap(btn, false);
        QCOMPARE(normal.size(), QSize(45, 30));
        QCOMPARE(dark.size(), QSize(45, 30));
        QVERIFY(asImage(normal) != asImage(dark));
        QCOMPARE(iconImage(btn), asImage(normal));
    }
    // Each button has its own character.
    QVERIFY(asImage(helper->getPixmap(buttons[0], true)) != asImage(helper->getPixmap(buttons[2], true)));
    // Button 2 got the third character, iconDownload, drawn in the normal text colour #386487:
    // characters are assigned by button index.
    QCOMPARE(asImage(helper->getPixmap(buttons[2], true)),
             asImage(helper->createPixmap("#386487", iconDownload, 25, 45, 30)));
}

void TestIconHelper::iconsSwapOnEnterAndLeave()
{
    styleNavigation("left", {iconServer, iconRss, iconDownload});
    IconHelper *helper = IconHelper::instance();
    QToolButton *btn = buttons[1];

    // Entering button 1 switches only its icon to the dark pixmap; button 0 keeps its normal one.
    sendEnter(btn);
    QCOMPARE(iconImage(btn), asImage(helper->getPixmap(btn, false)));
    QCOMPARE(iconImage(buttons[0]), asImage(helper->getPixmap(buttons[0], true)));
    sendLeave(btn);
    QCOMPARE(iconImage(btn), asImage(helper->getPixmap(btn, true)));
}

void TestIconHelper::checkedButtonStaysDarkAfterLeave()
{
    styleNavigation("left", {iconServer, iconRss, iconDownload});
    IconHelper *helper = IconHelper::instance();
    QToolButton *btn = buttons[2];
    // While checked, leaving keeps the dark icon; once unchecked, leaving restores the normal one.
    btn->setChecked(true);

    sendEnter(btn);
    sendLeave(btn);
    QCOMPARE(iconImage(btn), asImage(helper->getPixmap(btn, false)));

    btn->setChecked(false);
    sendEnter(btn);
    sendLeave(btn);
    QCOMPARE(iconImage(btn), asImage(helper->getPixmap(btn, true)));
}

void TestIconHelper::filterPassesEventsOn()
{
    styleNavigation("left", {iconServer, iconRss, iconDownload});
    IconHelper *helper = IconHelper::instance();
    QEvent enter(QEvent::Enter);
    // The filter returns false for both events, so the button still receives them.
    QVERIFY(!helper->eventFilter(buttons[0], &enter));
    QEvent leave(QEvent::Leave);
    QVERIFY(!helper->eventFilter(buttons[0], &leave));
    // A tool button that was never styled keeps its icon.
    QToolButton stranger;
    // An unknown button passes through the filter unchanged and gets no icon.
    QVERIFY(!helper->eventFilter(&stranger, &enter));
    QVERIFY(stranger.icon().isNull());
}

void TestIconHelper::unstyledButtonHasNoPixmap()
{
    QToolButton stranger;
    // Both unknown buttons and a null pointer give a null pixmap rather than failing.
    QVERIFY(IconHelper::instance()->getPixmap(&stranger, true).isNull());
    QVERIFY(IconHelper::instance()->getPixmap(&stranger, false).isNull());
    QVERIFY(IconHelper::instance()->getPixmap(nullptr, true).isNull());
}

void TestIconHelper::restyledButtonUsesLatestIcons()
{
    IconHelper *helper = IconHelper::instance();
    // The second setStyle replaces the first one's characters: button 2 now draws iconDownload,
    // both at rest and in hover red.
    styleNavigation("left", {iconServer, iconRss, iconServer});
    styleNavigation("left", {iconServer, iconRss, iconDownload});
    QCOMPARE(asImage(helper->getPixmap(buttons[2], true)),
             asImage(helper->createPixmap("#386487", iconDownload, 25, 45, 30)));
    sendEnter(buttons[2]);
    QCOMPARE(iconImage(buttons[2]), asImage(helper->createPixmap("#FF0000", iconDownload, 25, 45, 30)));
}

void TestIconHelper::missingCharactersStyleOnlyCoveredButtons()
{
    // With one character for three buttons only button 0 is styled; the others get no pixmaps and
    // no icon.
    styleNavigation("left", {iconDownload});
    IconHelper *helper = IconHelper::instance();
    QVERIFY(!helper->getPixmap(buttons[0], true).isNull());
    QVERIFY(helper->getPixmap(buttons[1], true).isNull());
    QVERIFY(helper->getPixmap(buttons[2], true).isNull());
    QVERIFY(buttons[2]->icon().isNull());
}

QTEST_MAIN(TestIconHelper)
#include "tst_iconhelper.moc"

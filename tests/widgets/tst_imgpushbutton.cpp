// SPDX-License-Identifier: Apache-2.0
#include <QColor>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "widgets/QImgPushButton.h"

namespace {
// Frame colours written into every test sprite, left to right, so the colour at a button's centre
// shows which frame it paints: index 0 after construction or Leave, 1 after Enter or a release, 2
// while the left button is held.
const QColor frameColors[4] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
}

// Each test function gets a fresh window holding one button with a 160x30 sprite, built by init()
// and destroyed by cleanup(), so no hover, press or image state carries over between tests.
class TestImgPushButton : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void constructionIsFlatAndIdle();
    void frameSizeFollowsSprite_data();
    void frameSizeFollowsSprite();
    void missingSpriteGivesZeroSize();
    void enterAndLeaveSwitchHoverFrame();
    void releaseInsideClicksOnce();
    void pressMoveOffReleaseDoesNotClick();
    void otherButtonsAreIgnored();
    void releaseWithoutPressDoesNothing();
    void paintShowsFrameOfState_data();
    void paintShowsFrameOfState();

private:
    QString writeSprite(int width, int height);
    QColor centreColor();

    QTemporaryDir dir;
    QWidget *window = nullptr;
    QImgPushButton *button = nullptr;
};

// Splits the width into four equal frames by integer division; for width 163, frame is 40 and
// columns 160 to 162 give index 4, clamped to 3. Below width 4 frame is 0, so every column takes
// index 3 and no division by zero happens. The file name carries the size, so sprites of different
// sizes do not overwrite each other.
QString TestImgPushButton::writeSprite(int width, int height)
{
    // Four coloured frames; any remainder columns stay in the last colour.
    QImage sprite(width, height, QImage::Format_ARGB32);
    const int frame = width / 4;
    for (int x = 0; x < width; ++x) {
        const QColor color = frameColors[qMin(3, frame ? x / frame : 3)];
        for (int y = 0; y < height; ++y)
            sprite.setPixelColor(x, y, color);
    }
    const QString path = dir.filePath(QStringLiteral("sprite_%1x%2.png").arg(width).arg(height));
    sprite.save(path);
    return path;
}

// Renders the button off-screen and samples its middle pixel; for the 40x30 frame used by init()
// that is (20, 15), well inside the frame's single colour.
QColor TestImgPushButton::centreColor()
{
    const QImage shot = button->grab().toImage();
    return shot.pixelColor(shot.width() / 2, shot.height() / 2);
}

// Every sprite is written into this directory, so a failure here stops the run before any test
// depends on it.
void TestImgPushButton::initTestCase()
{
    QVERIFY(dir.isValid());
}

// A 160x30 sprite gives 40x30 frames, so the button is 40x30 at (10, 10); the window must be
// exposed before synthetic mouse events and grab() behave as on screen.
void TestImgPushButton::init()
{
    window = new QWidget;
    button = new QImgPushButton(window);
    button->setImage(writeSprite(160, 30));
    button->move(10, 10);
    window->resize(200, 60);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

// Deleting the window also deletes the button, its child; both pointers are cleared so no later
// test reuses a dangling one.
void TestImgPushButton::cleanup()
{
    delete window;
    window = nullptr;
    button = nullptr;
}

void TestImgPushButton::constructionIsFlatAndIdle()
{
    QImgPushButton fresh;
    QVERIFY(fresh.isFlat());
    QCOMPARE(fresh.frameState(), 0);
    QVERIFY(!fresh.isMousePressed());
    QCOMPARE(fresh.spriteFrameWidth(), 0);
    QCOMPARE(fresh.spriteFrameHeight(), 0);
}

// Frame width is the sprite width divided by four, rounded down (161/4 = 40, 3/4 = 0); frame
// height is the full sprite height.
void TestImgPushButton::frameSizeFollowsSprite_data()
{
    QTest::addColumn<int>("spriteWidth");
    QTest::addColumn<int>("spriteHeight");
    QTest::addColumn<int>("frameWidth");

    QTest::newRow("160 wide") << 160 << 40 << 40;
    QTest::newRow("161 wide rounds down") << 161 << 40 << 40;
    QTest::newRow("163 wide rounds down") << 163 << 25 << 40;
    QTest::newRow("128x32 sprite") << 128 << 32 << 32;
    QTest::newRow("narrower than four frames") << 3 << 10 << 0;
}

// The button's size, minimum and maximum must all equal one frame, which fixes its size in any
// layout.
void TestImgPushButton::frameSizeFollowsSprite()
{
    QFETCH(int, spriteWidth);
    QFETCH(int, spriteHeight);
    QFETCH(int, frameWidth);

    QImgPushButton sized;
    sized.setImage(writeSprite(spriteWidth, spriteHeight));
    QCOMPARE(sized.spriteFrameWidth(), frameWidth);
    QCOMPARE(sized.spriteFrameHeight(), spriteHeight);
    QCOMPARE(sized.size(), QSize(frameWidth, spriteHeight));
    QCOMPARE(sized.minimumSize(), QSize(frameWidth, spriteHeight));
    QCOMPARE(sized.maximumSize(), QSize(frameWidth, spriteHeight));
}

// The missing file must leave zero-sized frames and a 0x0 button, and repaint() then runs the
// paint path with nothing to draw.
void TestImgPushButton::missingSpriteGivesZeroSize()
{
    button->setImage(dir.filePath("no-such-sprite.png"));
    QCOMPARE(button->spriteFrameWidth(), 0);
    QCOMPARE(button->spriteFrameHeight(), 0);
    QCOMPARE(button->size(), QSize(0, 0));
    button->repaint(); // painting an empty sprite must be harmless
}

// Events are sent directly rather than by moving the cursor, so the result does not depend on
// where the pointer is.
void TestImgPushButton::enterAndLeaveSwitchHoverFrame()
{
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(button, &enter);
    QCOMPARE(button->frameState(), 1);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    QCOMPARE(button->frameState(), 0);
}

// (39, 29) is the last pixel inside the 40x30 button, so it still counts as a release inside.
void TestImgPushButton::releaseInsideClicksOnce()
{
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(button->isMousePressed());
    QCOMPARE(button->frameState(), 2);
    QCOMPARE(clicked.count(), 0);

    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(39, 29));
    QVERIFY(!button->isMousePressed());
    QCOMPARE(button->frameState(), 1);
    QCOMPARE(clicked.count(), 1);
    // The signal's checked argument is expected to be false.
    QCOMPARE(clicked.first().first().toBool(), false);
}

// x = 60 lies beyond the 40-pixel width; releasing there clears the press and returns to the hover
// frame without a click.
void TestImgPushButton::pressMoveOffReleaseDoesNotClick()
{
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(20, 15));
    QTest::mouseMove(button, QPoint(60, 15));
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(60, 15));
    QCOMPARE(clicked.count(), 0);
    QVERIFY(!button->isMousePressed());
    QCOMPARE(button->frameState(), 1);

    // Just past the right edge is outside as well.
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(20, 15));
    // x = 40 is the first column outside a 40-wide button.
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(40, 15));
    QCOMPARE(clicked.count(), 0);
}

// A right-button press must neither set the pressed flag nor change the frame.
void TestImgPushButton::otherButtonsAreIgnored()
{
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    QTest::mousePress(button, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(!button->isMousePressed());
    QCOMPARE(button->frameState(), 0);
    QTest::mouseRelease(button, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(clicked.count(), 0);

    // A right-button release while the left is held does not finish the click.
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(button, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(button->isMousePressed());
    QCOMPARE(clicked.count(), 0);
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(clicked.count(), 1);
}

// A left release with no press before it must neither click nor leave frame 0.
void TestImgPushButton::releaseWithoutPressDoesNothing()
{
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(button->frameState(), 0);
}

// Each row names the steps to run and the colour expected at the centre afterwards; "click" ends
// on the hover frame, "enter-leave" on the normal one.
void TestImgPushButton::paintShowsFrameOfState_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QColor>("color");

    QTest::newRow("normal") << "none" << frameColors[0];
    QTest::newRow("hover") << "enter" << frameColors[1];
    QTest::newRow("pressed") << "press" << frameColors[2];
    QTest::newRow("released inside") << "click" << frameColors[1];
    QTest::newRow("left again") << "enter-leave" << frameColors[0];
}

// Steps are applied in order: Enter for actions starting with "enter", then Leave, then press,
// then release; "none" runs none of them.
void TestImgPushButton::paintShowsFrameOfState()
{
    QFETCH(QString, action);
    QFETCH(QColor, color);

    if (action.startsWith("enter")) {
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(button, &enter);
    }
    if (action == "enter-leave") {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(button, &leave);
    }
    if (action == "press" || action == "click")
        QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    if (action == "click")
        QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));

    QCOMPARE(centreColor(), color);
}

QTEST_MAIN(TestImgPushButton)
#include "tst_imgpushbutton.moc"

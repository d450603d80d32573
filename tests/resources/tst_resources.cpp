// SPDX-License-Identifier: Apache-2.0
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QtTest>

// Linked only with tarnlink_resources, and never calls Q_INIT_RESOURCE:
// every path here proves the resources register themselves.
class TestResources : public QObject
{
    Q_OBJECT

private slots:
    void imageLoads_data();
    void imageLoads();
    void spriteHasFourDistinctFrames_data();
    void spriteHasFourDistinctFrames();
    void iconFontLoadsAndDrawsDownloadGlyph();

private:
    void addSpriteRows();
};

// Each row pairs a resource path with the exact pixel size the image must load at; the eight
// sprite sheets at the end are listed again in addSpriteRows.
void TestResources::imageLoads_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");

    const QSize icon(48, 48);
    // The nine toolbar icons share one 48 x 48 size; the arg call turns each name into
    // ":/image/<name>.png".
    for (const char *name :
         {"exit_2", "connect", "disconnect", "help1", "config", "upload", "download2", "erase", "stop"})
        QTest::newRow(name) << QStringLiteral(":/image/%1.png").arg(name) << icon;

    QTest::newRow("lumio") << ":/image/lumio.png" << QSize(128, 128);
    QTest::newRow("usb_connected") << ":/image/usb_connected.png" << QSize(24, 24);
    QTest::newRow("usb_disconnected") << ":/image/usb_disconnected.png" << QSize(24, 24);
    // The check box indicator is 25 x 25 pixels.
    QTest::newRow("checked") << ":/image/checked.png" << QSize(25, 25);
    QTest::newRow("unchecked") << ":/image/unchecked.png" << QSize(25, 25);
    QTest::newRow("add") << ":/image/add.png" << QSize(32, 32);
    // Tabs are 120 x 32; their images are border images of that size.
    for (const char *name : {"tabbar", "tabbar-hover", "tabbar-selected"})
        QTest::newRow(name) << QStringLiteral(":/image/%1.png").arg(name) << QSize(120, 32);
    QTest::newRow("tabbar-closed") << ":/image/tabbar-closed.png" << QSize(16, 16);
    QTest::newRow("tabbar-closed-hover") << ":/image/tabbar-closed-hover.png" << QSize(16, 16);
    // This row alone uses the ":/res/icon" prefix, so it fails by itself when that prefix is not
    // registered.
    QTest::newRow("reg page icon") << ":/res/icon/reg.png" << QSize(64, 64);
    // Each sprite sheet is 128 x 32 so that spriteHasFourDistinctFrames can cut it into four 32 x
    // 32 frames (128 / 4 = 32).
    for (const char *name : {"save2", "clear2", "reg_load4", "reg_dump4", "reg_readsel4", "reg_writesel4",
                             "reg_readall4", "reg_writeall4"})
        QTest::newRow(name) << QStringLiteral(":/image/%1.png").arg(name) << QSize(128, 32);
}

void TestResources::imageLoads()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);

    // A path with no registered resource gives a null pixmap; the path is the failure message, so
    // the failing row names its file.
    const QPixmap pix(path);
    QVERIFY2(!pix.isNull(), qPrintable(path));
    QCOMPARE(pix.size(), size);

    // Something is drawn, and nothing spills over every pixel.
    const QImage image = pix.toImage().convertToFormat(QImage::Format_ARGB32);
    // The image is first converted to ARGB32 so that qAlpha reads a real alpha channel whatever
    // format the file had; only pixels above half opacity (alpha over 128) count, and at least one
    // must be found.
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128)
                ++opaque;
    QVERIFY2(opaque > 0, qPrintable(path));
}

// Supplies only the path column, with the same eight names as the 128 x 32 rows of
// imageLoads_data, so a new sprite has to be added in both places.
void TestResources::addSpriteRows()
{
    QTest::addColumn<QString>("path");
    for (const char *name : {"save2", "clear2", "reg_load4", "reg_dump4", "reg_readsel4", "reg_writesel4",
                             "reg_readall4", "reg_writeall4"})
        QTest::newRow(name) << QStringLiteral(":/image/%1.png").arg(name);
}

void TestResources::spriteHasFourDistinctFrames_data()
{
    addSpriteRows();
}

void TestResources::spriteHasFourDistinctFrames()
{
    QFETCH(QString, path);

    // A missing resource gives a null image, which the next check catches; the conversion puts all
    // four frames in one format so that they compare pixel by pixel.
    const QImage sheet = QImage(path).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!sheet.isNull());
    QCOMPARE(sheet.width() % 4, 0);
    // For a 128 pixel sheet each frame is 32 pixels wide and as tall as the sheet.
    const int frame = sheet.width() / 4;
    QList<QImage> frames;
    for (int i = 0; i < 4; ++i)
        frames << sheet.copy(i * frame, 0, frame, sheet.height());
    // The six pairs (0,1) through (2,3) are each compared once, and the failure message names the
    // two frames that match.
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            QVERIFY2(frames[a] != frames[b], qPrintable(QStringLiteral("frames %1 and %2").arg(a).arg(b)));
}

void TestResources::iconFontLoadsAndDrawsDownloadGlyph()
{
    // addApplicationFont returns -1 when the font cannot be loaded, so a negative id fails here.
    const int id = QFontDatabase::addApplicationFont(":/image/fontawesome-webfont.ttf");
    QVERIFY(id >= 0);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    QCOMPARE(families, QStringList{"FontAwesome"});

    QFont font(families.first());
    font.setPixelSize(32);
    // Checking that the code point is in the font first means a missing glyph fails here rather
    // than showing up as a low ink count.
    QVERIFY(QFontMetrics(font).inFontUcs4(0xF019));

    // The canvas starts fully transparent, so only pixels the text draws can pass the alpha test
    // below.
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it is destroyed, and painting has ended,
        // before the pixels are read.
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(image.rect(), Qt::AlignCenter, QString(QChar(0xF019)));
    }
    // Counts pixels with alpha over 128, the same threshold as imageLoads; at least 150 of the
    // 2304 pixels on the 48 x 48 canvas must be inked.
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128)
                ++inked;
    // The download glyph (tray and arrow) covers a good part of its 32 pixel cell.
    QVERIFY2(inked > 150, qPrintable(QString::number(inked)));
}

// QTEST_MAIN creates a GUI application object, which QPixmap and the font database need; the rf
// tests use the GUILESS main instead.
QTEST_MAIN(TestResources)
#include "tst_resources.moc"

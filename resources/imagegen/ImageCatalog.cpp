// SPDX-License-Identifier: Apache-2.0
#include "ImageCatalog.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// One palette for the whole program; it matches the navigation column colours.
namespace Palette {
const QColor ink(0x38, 0x64, 0x87);      // text and glyphs
const QColor accent(0x00, 0xBB, 0x9E);   // selection, "good", reading
const QColor warm(0xE0, 0x8A, 0x2C);     // writing, destructive but wanted
const QColor danger(0xD9, 0x53, 0x4F);   // stop, broken, closing
const QColor muted(0x8A, 0x9B, 0xAB);    // secondary glyphs
const QColor disabled(0xB8, 0xC3, 0xCD); // disabled glyphs
const QColor hoverFill(0xDE, 0xF0, 0xFE);
const QColor hoverLine(0xA9, 0xD2, 0xF3);
const QColor line(0xC8, 0xD3, 0xDD);
const QColor white(0xFF, 0xFF, 0xFF);
} // namespace Palette

// Font Awesome 4.7 code points used here.
namespace Glyph {
const int signOut = 0xF08B;
const int plug = 0xF1E6;
const int chainBroken = 0xF127;
const int questionCircle = 0xF059;
const int cog = 0xF013;
const int wifi = 0xF1EB;
const int usb = 0xF287;
const int upload = 0xF093;
const int download = 0xF019;
const int eraser = 0xF12D;
const int stop = 0xF04D;
const int check = 0xF00C;
const int plus = 0xF067;
const int times = 0xF00D;
const int floppy = 0xF0C7;
const int trash = 0xF014;
const int folderOpen = 0xF07C;
const int microchip = 0xF2DB;
const int arrowDown = 0xF063;
const int arrowUp = 0xF062;
const int doubleDown = 0xF103;
const int doubleUp = 0xF102;
} // namespace Glyph

// A sprite sheet holds four 32-px cells side by side, which makes it 128×32.
const int iconSide = 48;
const int spriteSide = 32;
const int spriteFrames = 4;
// A frame's number is its cell's position: Normal at x 0, Hover at 32, Pressed at 64 and Disabled
// at 96.
enum SpriteFrame { Normal, Hover, Pressed, Disabled };

} // namespace

ImageCatalog::ImageCatalog(const GlyphPainter &glyphs) : glyphs(glyphs)
{
    // Only drawers are registered here; nothing is painted until draw() asks for a path.
    addIcons();
    addSprites();
    addCheckBoxes();
    addTabBar();
    addLogos();
}

QImage ImageCatalog::draw(const QString &path) const
{
    // An unknown path finds an empty function and gives a null image.
    const auto drawer = drawers.value(path);
    return drawer ? drawer() : QImage();
}

QImage ImageCatalog::blank(int width, int height)
{
    // The image is filled transparent, so every pixel that is not painted stays see-through.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void ImageCatalog::addIcons()
{
    // `plain` returns a drawer that keeps its own glyph and colour, and paints a 48-px icon when
    // it is called later.
    const auto plain = [this](int glyph, QColor color) {
        return [this, glyph, color] { return icon(glyph, color, iconSide); };
    };
    drawers["image/exit_2.png"] = plain(Glyph::signOut, Palette::ink);
    drawers["image/connect.png"] = plain(Glyph::plug, Palette::accent);
    drawers["image/disconnect.png"] = plain(Glyph::chainBroken, Palette::danger);
    drawers["image/help1.png"] = plain(Glyph::questionCircle, Palette::ink);
    drawers["image/config.png"] = plain(Glyph::cog, Palette::ink);
    drawers["image/upload.png"] = plain(Glyph::upload, Palette::ink);
    drawers["image/download2.png"] = plain(Glyph::download, Palette::accent);
    drawers["image/erase.png"] = plain(Glyph::eraser, Palette::warm);
    drawers["image/stop.png"] = plain(Glyph::stop, Palette::danger);
    // This icon is 32 px, not 48.
    drawers["image/add.png"] = [this] { return icon(Glyph::plus, Palette::ink, 32); };

    drawers["image/usb_connected.png"] = [this] {
        // The status icons are 24 px, with a check badge or a cross badge.
        return statusIcon(Palette::accent, Badge{Glyph::check, Palette::accent});
    };
    drawers["image/usb_disconnected.png"] = [this] {
        return statusIcon(Palette::muted, Badge{Glyph::times, Palette::danger});
    };
}

void ImageCatalog::addSprites()
{
    // Builds a sprite-sheet drawer for a glyph and its badge.
    const auto spriteOf = [this](int glyph, Badge badge) {
        return [this, glyph, badge] { return sprite(glyph, badge); };
    };
    // Badge{} has glyph 0, so the sprite gets no badge and a centred glyph.
    drawers["image/reg_load4.png"] = spriteOf(Glyph::folderOpen, Badge{});
    drawers["image/reg_dump4.png"] = spriteOf(Glyph::floppy, Badge{});
    drawers["image/reg_readsel4.png"] = spriteOf(Glyph::microchip, Badge{Glyph::arrowDown, Palette::accent});
    drawers["image/reg_writesel4.png"] = spriteOf(Glyph::microchip, Badge{Glyph::arrowUp, Palette::warm});
    drawers["image/reg_readall4.png"] = spriteOf(Glyph::microchip, Badge{Glyph::doubleDown, Palette::accent});
    drawers["image/reg_writeall4.png"] = spriteOf(Glyph::microchip, Badge{Glyph::doubleUp, Palette::warm});
    drawers["image/save2.png"] = spriteOf(Glyph::floppy, Badge{});
    drawers["image/clear2.png"] = spriteOf(Glyph::trash, Badge{});
}

void ImageCatalog::addCheckBoxes()
{
    drawers["image/checked.png"] = [this] { return checkBox(true); };
    drawers["image/unchecked.png"] = [this] { return checkBox(false); };
}

void ImageCatalog::addTabBar()
{
    // The invalid QColor() means this tab gets no accent line.
    drawers["image/tabbar.png"] = [this] { return tab(QColor(0xF4, 0xF7, 0xFA), QColor(0xE4, 0xEA, 0xF0), QColor()); };
    drawers["image/tabbar-hover.png"] = [this] {
        return tab(QColor(0xEE, 0xF7, 0xFF), Palette::hoverFill, Palette::hoverLine);
    };
    // Passing Palette::accent is what makes tab() draw the selected stripe on top.
    drawers["image/tabbar-selected.png"] = [this] { return tab(Palette::white, Palette::white, Palette::accent); };
    drawers["image/tabbar-closed.png"] = [this] { return tabClose(false); };
    drawers["image/tabbar-closed-hover.png"] = [this] { return tabClose(true); };
}

void ImageCatalog::addLogos()
{
    drawers["image/lumio.png"] = [this] { return windowLogo(); };
    drawers["res/icon/reg.png"] = [this] { return pageIcon(); };
}

QImage ImageCatalog::icon(int glyph, const QColor &color, int size) const
{
    // The glyph fills 80% of the side, which is 38.4 px of 48.
    QImage image = blank(size, size);
    QPainter painter(&image);
    glyphs.drawGlyph(painter, glyph, QPointF(size / 2.0, size / 2.0), size * 0.80, color);
    return image;
}

QImage ImageCatalog::statusIcon(const QColor &color, const Badge &badge) const
{
    const int side = 24;
    QImage image = blank(side, side);
    QPainter painter(&image);
    // The USB glyph sits up and to the left. The badge circle reaches the right edge: 18.5 + 5.5 =
    // 24.
    glyphs.drawGlyph(painter, Glyph::usb, QPointF(10.5, 9.5), 20, color);
    drawBadge(painter, QPointF(18.5, 17.5), 5.5, badge, Palette::white);
    return image;
}

QImage ImageCatalog::sprite(int glyph, const Badge &badge) const
{
    // The sheet is 32 × 4 = 128 px wide and one cell high.
    QImage sheet = blank(spriteSide * spriteFrames, spriteSide);
    // The loop relies on the enum order from Normal to Disabled.
    for (int frame = Normal; frame <= Disabled; ++frame)
        drawSpriteFrame(sheet, frame, glyph, badge);
    return sheet;
}

void ImageCatalog::drawSpriteFrame(QImage &sheet, int frame, int glyph, const Badge &badge) const
{
    // Each frame opens its own painter on the sheet; the translation moves the origin to that
    // frame's cell, for example x 64 for Pressed.
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(frame * spriteSide, 0);

    // The cell is inset 1.5 px, so the 1-px border lies on half-pixel positions, from 1.5 to 30.5.
    const QRectF cell(1.5, 1.5, spriteSide - 3, spriteSide - 3);
    QColor glyphColor = Palette::ink;
    QColor ring = Palette::white;
    // The badge is copied, so Disabled can change the colour of this frame's badge only.
    Badge shown = badge;
    QPointF shift(0, 0);

    switch (frame) {
    case Hover:
        painter.setPen(QPen(Palette::hoverLine, 1));
        painter.setBrush(Palette::hoverFill);
        painter.drawRoundedRect(cell, 5, 5);
        // The ring takes the hover fill, so the badge outline blends into the highlighted cell.
        ring = Palette::hoverFill;
        break;
    case Pressed:
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::ink);
        painter.drawRoundedRect(cell, 5, 5);
        glyphColor = Palette::white;
        ring = Palette::ink;
        // When pressed, the glyph and the badge move down 1 px.
        shift = QPointF(0, 1);
        break;
    case Disabled:
        glyphColor = Palette::disabled;
        shown.color = Palette::disabled;
        break;
    default: break;
    }

    // Glyph 0 means the badge is empty.
    const bool hasBadge = badge.glyph != 0;
    // With a badge, the glyph moves up and to the left to (14,14) at 18 px, which makes room for
    // the badge at (22.5,22.5).
    const QPointF centre = hasBadge ? QPointF(14, 14) : QPointF(16, 16);
    glyphs.drawGlyph(painter, glyph, centre + shift, hasBadge ? 18 : 19, glyphColor);
    if (hasBadge)
        drawBadge(painter, QPointF(22.5, 22.5) + shift, 6.5, shown, ring);
}

void ImageCatalog::drawBadge(QPainter &painter, const QPointF &centre, qreal radius, const Badge &badge,
                             const QColor &ring) const
{
    // An empty badge draws nothing, so callers can always pass one.
    if (badge.glyph == 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The ring pen separates the badge from the glyph beneath it.
    painter.setPen(QPen(ring, 1.5));
    painter.setBrush(badge.color);
    painter.drawEllipse(centre, radius, radius);
    painter.restore();
    // The badge glyph is 1.15 × radius, so a radius of 6.5 gives about 7.5 px. It is drawn after
    // restore(); drawGlyph sets its own antialiasing.
    glyphs.drawGlyph(painter, badge.glyph, centre, radius * 1.15, Palette::white);
}

QImage ImageCatalog::checkBox(bool checked) const
{
    const int side = 25;
    QImage image = blank(side, side);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The box is 20×20 at 2.5 in a 25-px image.
    const QRectF box(2.5, 2.5, 20, 20);
    if (checked) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::accent);
        // The filled box grows 0.75 px on each side, which is half of the unchecked box's 1.5-px
        // pen. Both states therefore have the same outer edge.
        painter.drawRoundedRect(box.adjusted(-0.75, -0.75, 0.75, 0.75), 4, 4);
        glyphs.drawGlyph(painter, Glyph::check, box.center(), 13, Palette::white);
    } else {
        painter.setPen(QPen(Palette::muted, 1.5));
        painter.setBrush(Palette::white);
        painter.drawRoundedRect(box, 3.5, 3.5);
    }
    return image;
}

QImage ImageCatalog::tab(const QColor &top, const QColor &bottom, const QColor &accent) const
{
    const int width = 120;
    const int height = 32;
    QImage image = blank(width, height);
    QPainter painter(&image);

    // The gradient is vertical, from `top` at y 0 to `bottom` at the last row.
    QLinearGradient fill(0, 0, 0, height);
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    painter.fillRect(image.rect(), fill);

    // Separator on the right so neighbouring tabs read as separate cells.
    painter.fillRect(QRect(width - 1, 4, 1, height - 8), Palette::line);
    // Only Palette::accent marks the tab as selected. Any other valid colour draws a 2-px line at
    // the bottom, over the 1-px base line.
    if (accent == Palette::accent) {
        painter.fillRect(QRect(0, 0, width, 3), accent); // selected: marked on top
    } else {
        painter.fillRect(QRect(0, height - 1, width, 1), Palette::line);
        if (accent.isValid())
            painter.fillRect(QRect(0, height - 2, width, 2), accent);
    }
    return image;
}

QImage ImageCatalog::tabClose(bool hover) const
{
    const int side = 16;
    QImage image = blank(side, side);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(side / 2.0, side / 2.0);
    // On hover, a circle of radius 7.5 almost fills the 16-px image behind a white cross.
    if (hover) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::danger);
        painter.drawEllipse(centre, 7.5, 7.5);
        glyphs.drawGlyph(painter, Glyph::times, centre, 8, Palette::white);
    } else {
        glyphs.drawGlyph(painter, Glyph::times, centre, 8, Palette::muted);
    }
    return image;
}

QImage ImageCatalog::windowLogo() const
{
    const int side = 128;
    QImage image = blank(side, side);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient fill(0, 0, 0, side);
    // The fill runs from a lighter ink at the top to a darker ink at the bottom.
    fill.setColorAt(0, Palette::ink.lighter(125));
    fill.setColorAt(1, Palette::ink.darker(120));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // The rounded square is inset 4 px on each side, which makes it 120 px.
    painter.drawRoundedRect(QRectF(4, 4, side - 8, side - 8), 24, 24);

    // The glyph is centred above the middle, at y 54, so that the bar fits below it.
    glyphs.drawGlyph(painter, Glyph::wifi, QPointF(side / 2.0, 54), 76, Palette::white);
    painter.setBrush(Palette::accent);
    // The bar is 128 − 60 = 68 px wide and 10 px high, at y 96.
    painter.drawRoundedRect(QRectF(30, 96, side - 60, 10), 5, 5);
    return image;
}

QImage ImageCatalog::pageIcon() const
{
    const int side = 64;
    QImage image = blank(side, side);
    QPainter painter(&image);
    // The chip glyph fills 54 px of the 64-px image.
    glyphs.drawGlyph(painter, Glyph::microchip, QPointF(side / 2.0, side / 2.0), 54, Palette::ink);
    return image;
}

// SPDX-License-Identifier: Apache-2.0
#include "GlyphPainter.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

bool GlyphPainter::loadFont(const QString &fontFile)
{
    // addApplicationFont returns -1 when the file cannot be loaded, and -1 gives no families, so a
    // bad file ends in the false branch.
    const int id = QFontDatabase::addApplicationFont(fontFile);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        return false;
    // Only the file's first family is used.
    iconFont = QFont(families.first());
    // Outlines are taken at a large size and scaled, which keeps them exact.
    iconFont.setPixelSize(256);
    // Without hinting, the outline is not snapped to a pixel grid before it is scaled.
    iconFont.setHintingPreference(QFont::PreferNoHinting);
    return true;
}

void GlyphPainter::drawGlyph(QPainter &painter, int codePoint, const QPointF &centre, qreal size,
                             const QColor &color) const
{
    QPainterPath outline;
    // The outline is placed at the origin on its baseline. Its drawn bounds, not the font metrics,
    // decide the centring.
    outline.addText(0, 0, iconFont, QString(QChar(codePoint)));
    const QRectF bounds = outline.boundingRect();
    // A code point with no outline gives empty bounds; nothing is drawn, which also avoids
    // dividing by zero below.
    if (bounds.isEmpty())
        return;

    // The larger side of the outline is fitted to `size`. Example: bounds of 200×160 and a size of
    // 40 give a scale of 0.2 and a drawing of 40×32.
    const qreal scale = size / qMax(bounds.width(), bounds.height());
    // Saving here and restoring below leaves the caller's transform and hints as they were.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // These transforms apply to the outline in reverse order: its centre moves to the origin, it
    // is scaled, and it is then placed on `centre`.
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-bounds.center());
    painter.fillPath(outline, color);
    painter.restore();
}

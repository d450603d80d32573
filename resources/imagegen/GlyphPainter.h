// SPDX-License-Identifier: Apache-2.0
#ifndef GLYPHPAINTER_H
#define GLYPHPAINTER_H

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

// Paints Font Awesome glyphs centred on their drawn outline (not on the
// font's line box), so every icon sits in the middle of its cell.
class GlyphPainter
{
public:
    // Loads the icon font from a TTF file; false when the file gives no family.
    bool loadFont(const QString &fontFile);
    QString family() const { return iconFont.family(); }

    // Fits the glyph into a square of `size` pixels centred on `centre`.
    void drawGlyph(QPainter &painter, int codePoint, const QPointF &centre, qreal size, const QColor &color) const;

private:
    QFont iconFont;
};

#endif // GLYPHPAINTER_H

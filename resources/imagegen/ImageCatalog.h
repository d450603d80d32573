// SPDX-License-Identifier: Apache-2.0
#ifndef IMAGECATALOG_H
#define IMAGECATALOG_H

#include <QColor>
#include <QImage>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

#include "GlyphPainter.h"

// Every picture of the program's look, keyed by its path inside the
// resources ("image/connect.png"), drawn from icon font glyphs in one palette.
class ImageCatalog
{
public:
    explicit ImageCatalog(const GlyphPainter &glyphs);

    // Answers from the keys of drawers alone, so nothing is drawn to check a path.
    bool contains(const QString &path) const { return drawers.contains(path); }
    // QMap keeps its keys sorted, so the paths come out in ascending order; main compares them
    // with the build's list as sets, so the order does not matter there.
    QStringList paths() const { return drawers.keys(); }
    QImage draw(const QString &path) const;

private:
    // A small glyph drawn over a status icon or sprite frame, in its own colour.
    struct Badge
    {
        int glyph = 0; // 0: no badge
        QColor color;
    };

    void addIcons();
    void addSprites();
    void addCheckBoxes();
    void addTabBar();
    void addLogos();

    QImage icon(int glyph, const QColor &color, int size) const;
    QImage statusIcon(const QColor &color, const Badge &badge) const;
    QImage sprite(int glyph, const Badge &badge) const;
    void drawSpriteFrame(QImage &sheet, int frame, int glyph, const Badge &badge) const;
    void drawBadge(QPainter &painter, const QPointF &centre, qreal radius, const Badge &badge,
                   const QColor &ring) const;
    QImage checkBox(bool checked) const;
    QImage tab(const QColor &top, const QColor &bottom, const QColor &accent) const;
    QImage tabClose(bool hover) const;
    QImage windowLogo() const;
    QImage pageIcon() const;

    static QImage blank(int width, int height);

    // Only a reference is kept, so the GlyphPainter passed to the constructor must outlive the
    // catalogue.
    const GlyphPainter &glyphs;
    // Each resource path maps to a function that draws its picture only when called; the keys are
    // the only record of which pictures exist.
    QMap<QString, std::function<QImage()>> drawers;
};

#endif // IMAGECATALOG_H

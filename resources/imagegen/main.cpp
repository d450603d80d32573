// SPDX-License-Identifier: Apache-2.0
// Draws the program's pictures into a folder at build time, so the
// resources hold no picture that cannot be regenerated from source.
//
//   tarnlink_imagegen <icon-font.ttf> <output-dir> <image path>...
//
// The image paths must be exactly the catalogue's paths, so the build's list
// and the drawings cannot drift apart.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSet>
#include <QStringList>
#include <cstdio>

#include "GlyphPainter.h"
#include "ImageCatalog.h"

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "tarnlink_imagegen: %s\n", qPrintable(message));
    return 1;
}

QString difference(const QStringList &a, const QStringList &b)
{
    QSet<QString> rest(a.begin(), a.end());
    for (const QString &item : b)
        rest.remove(item);
    QStringList sorted = rest.values();
    sorted.sort();
    return sorted.join(QLatin1Char(' '));
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 3)
        return fail("usage: tarnlink_imagegen <icon-font.ttf> <output-dir> <image path>...");

    GlyphPainter glyphs;
    if (!glyphs.loadFont(args.at(0)))
        return fail("cannot load icon font " + args.at(0));

    const ImageCatalog catalog(glyphs);
    const QStringList requested = args.mid(2);
    const QString unknown = difference(requested, catalog.paths());
    if (!unknown.isEmpty())
        return fail("no drawing for: " + unknown);
    const QString unlisted = difference(catalog.paths(), requested);
    if (!unlisted.isEmpty())
        return fail("drawn but not listed in the build: " + unlisted);

    const QDir out(args.at(1));
    for (const QString &path : requested) {
        const QString file = out.filePath(path);
        if (!QDir().mkpath(QFileInfo(file).path()))
            return fail("cannot create folder for " + file);
        if (!catalog.draw(path).save(file, "PNG"))
            return fail("cannot write " + file);
    }
    return 0;
}

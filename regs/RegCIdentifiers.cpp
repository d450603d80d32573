// SPDX-License-Identifier: Apache-2.0
#include "regs/RegCIdentifiers.h"

QString RegCIdentifiers::fromText(const QString &text)
{
    QString identifier;
    bool gap = false;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // Only ASCII letters and digits are kept; any other character, accented letters included,
        // opens a gap.
        const bool kept = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
        if (!kept) {
            gap = true;
            continue;
        }
        // A gap becomes '_' only between kept characters, so " tx--en " gives "TX_EN".
        if (gap && !identifier.isEmpty())
            identifier += '_';
        gap = false;
        identifier += c.toUpper();
    }
    return identifier;
}

QString RegCIdentifiers::claim(const QString &base, const QStringList &suffixes)
{
    QString name = base;
    // Numbering starts at 2: "CTRL" with "CTRL_EN" already taken and suffix "_EN" gives "CTRL_2".
    for (int n = 2; !isFree(name, suffixes); ++n)
        name = QString("%1_%2").arg(base).arg(n);
    // Only base + suffix names are reserved; the bare base only when an empty suffix is listed.
    for (const QString &suffix : suffixes)
        taken.insert(name + suffix);
    return name;
}

bool RegCIdentifiers::isFree(const QString &base, const QStringList &suffixes) const
{
    for (const QString &suffix : suffixes) {
        if (taken.contains(base + suffix))
            return false;
    }
    return true;
}

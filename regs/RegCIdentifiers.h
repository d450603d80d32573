// SPDX-License-Identifier: Apache-2.0
#ifndef REGCIDENTIFIERS_H
#define REGCIDENTIFIERS_H

#include <QSet>
#include <QString>
#include <QStringList>

// Upper-case C identifiers made from register and field names, unique
// among all the macros of one header.
class RegCIdentifiers
{
public:
    // ASCII letters and digits kept (upper-cased), every run of anything
    // else one "_", none at either end. Empty when nothing is left (a name
    // written in Chinese only).
    static QString fromText(const QString &text);

    // `base` when none of base + suffix is taken yet, else base_2, base_3,
    // ...; the names it gives are taken from then on.
    QString claim(const QString &base, const QStringList &suffixes);

private:
    bool isFree(const QString &base, const QStringList &suffixes) const;

    QSet<QString> taken;
};

#endif // REGCIDENTIFIERS_H

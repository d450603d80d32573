// SPDX-License-Identifier: Apache-2.0
#ifndef REGSEARCHINDEX_H
#define REGSEARCHINDEX_H

#include "regs/RegDetails.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// Finds the registers of a definition file by what an engineer remembers of
// them: part of the name, of a field name or of a description (any letter
// case, any script), or the address written 22, 0x22 or 22h. Every blank-
// separated word of a query must match; an empty query matches all.
class RegSearchIndex
{
public:
    // Registers are added in list order; the row is the order of adding.
    void append(const QString &name, const RegDetails &details);
    int count() const { return texts.size(); }

    // The rows matching the query, ascending.
    QVector<int> matchingRows(const QString &query) const;
    bool matches(int row, const QString &query) const;

    // The address a word names ("22", "0x22", "22h", any case), if it is one.
    static std::optional<quint32> addressOf(const QString &word);

private:
    struct Word
    {
        QString text; // case-folded
        std::optional<quint32> address;
    };
    static QVector<Word> wordsOf(const QString &query);
    bool rowMatches(int row, const QVector<Word> &words) const;

    QVector<QString> texts; // name, field names and descriptions, case-folded
    QVector<quint32> addresses;
};

#endif // REGSEARCHINDEX_H

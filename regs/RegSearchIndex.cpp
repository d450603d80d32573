// SPDX-License-Identifier: Apache-2.0
#include "regs/RegSearchIndex.h"

#include "regs/RegHex.h"

#include <QRegularExpression>

namespace {
constexpr quint32 AddressSpace = 0xFF; // the device takes 8-bit addresses
const QChar Separator(0x1F);           // never typed, so no word matches across two texts
} // namespace

void RegSearchIndex::append(const QString &name, const RegDetails &details)
{
    QString text = name;
    // The row's text is the name, then each field's name and description, joined by Separator. It
    // is case-folded once here so that a query, folded the same way, matches in any letter case
    // with a plain contains.
    for (const RegField &field : details.fields)
        text += Separator + field.name + Separator + field.description;
    texts.append(text.toCaseFolded());
    addresses.append(details.address());
}

QVector<int> RegSearchIndex::matchingRows(const QString &query) const
{
    const QVector<Word> words = wordsOf(query);
    QVector<int> rows;
    rows.reserve(count());
    for (int row = 0; row < count(); ++row) {
        if (rowMatches(row, words))
            rows.append(row);
    }
    return rows;
}

bool RegSearchIndex::matches(int row, const QString &query) const
{
    return row >= 0 && row < count() && rowMatches(row, wordsOf(query));
}

std::optional<quint32> RegSearchIndex::addressOf(const QString &word)
{
    QString digits = word;
    // A trailing h or H is dropped before parsing, so "22h" is parsed as "22".
    if (digits.endsWith(QLatin1Char('h'), Qt::CaseInsensitive))
        digits.chop(1);
    return RegHex::tryParse(digits);
}

QVector<RegSearchIndex::Word> RegSearchIndex::wordsOf(const QString &query)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QVector<Word> words;
    for (const QString &part : query.split(blanks, Qt::SkipEmptyParts))
        words.append(Word{part.toCaseFolded(), addressOf(part)});
    return words;
}

// A register address matches the whole address or what the chip gets of it.
bool RegSearchIndex::rowMatches(int row, const QVector<Word> &words) const
{
    const QString &text = texts.at(row);
    const quint32 address = addresses.at(row);
    for (const Word &word : words) {
        // A word matches by address when it equals the full address or its low eight bits. For
        // example, "0x22" matches a register at 0x122, because 0x122 & 0xFF is 0x22. An empty
        // query gives no words, so the loop never runs and every row matches.
        const bool byAddress = word.address && (*word.address == address || *word.address == (address & AddressSpace));
        if (!byAddress && !text.contains(word.text))
            return false;
    }
    return true;
}

#include "regs/RegDumpReader.h"

#include "regs/RegHex.h"

#include <QIODevice>

RegDumpReader::RegDumpReader(const QStringList &names, RegWidth width)
    : m_width(width)
{
    // Walk backwards so that the first of several equal names stays.
    for (int row = names.size() - 1; row >= 0; --row)
        m_rowOfFoldedName.insert(names.at(row).toCaseFolded(), row);
}

std::optional<RegDumpReader::Assignment> RegDumpReader::parseLine(const QString &line) const
{
    const int comma = line.indexOf(QLatin1Char(','));
    if (comma < 0)
        return std::nullopt;
    const auto found = m_rowOfFoldedName.constFind(line.left(comma).toCaseFolded());
    if (found == m_rowOfFoldedName.constEnd())
        return std::nullopt;
    const int valueEnd = line.indexOf(QLatin1Char(','), comma + 1);
    const QString valueText = line.mid(comma + 1, valueEnd < 0 ? -1 : valueEnd - comma - 1);
    return Assignment{found.value(), cutToRegWidth(RegHex::parse(valueText), m_width)};
}

std::optional<RegDumpReader::Assignment> RegDumpReader::readNext(QIODevice &in) const
{
    for (;;) {
        const std::optional<QByteArray> bytes = readLine(in);
        if (!bytes)
            return std::nullopt;
        QString line = QString::fromLatin1(*bytes);
        if (line.endsWith(QLatin1Char('\n')))
            line.chop(1);
        if (std::optional<Assignment> assignment = parseLine(line))
            return assignment;
    }
}

QVector<RegDumpReader::Assignment> RegDumpReader::readAll(QIODevice &in) const
{
    QVector<Assignment> assignments;
    while (std::optional<Assignment> assignment = readNext(in))
        assignments.append(*assignment);
    return assignments;
}

// The next line with its "\n"; empty at the end of the device or on a read
// error. An overlong line is consumed up to its line end and comes back as
// an empty text, which names no register.
std::optional<QByteArray> RegDumpReader::readLine(QIODevice &in)
{
    QByteArray line = in.readLine(lineChunk());
    if (line.isEmpty())
        return std::nullopt;
    if (line.size() <= maxLineLength || line.endsWith('\n'))
        return line;
    while (!line.endsWith('\n')) {
        line = in.readLine(lineChunk());
        if (line.isEmpty())
            break;
    }
    return QByteArray();
}

// readLine() keeps one byte of its size for a terminating zero; one byte more
// than the longest accepted line tells an overlong line apart.
qint64 RegDumpReader::lineChunk()
{
    return maxLineLength + 2;
}

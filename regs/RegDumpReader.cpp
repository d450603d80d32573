// SPDX-License-Identifier: Apache-2.0
#include "regs/RegDumpReader.h"

#include "regs/RegHex.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QTextCodec>

namespace {
// Decoded only when every byte is valid in the codec.
std::optional<QString> decoded(QTextCodec *codec, const QByteArray &bytes)
{
    // A null codec counts as no decoding. codecForName gives null for a codec this Qt lacks, so
    // that codec is passed over rather than dereferenced.
    if (!codec)
        return std::nullopt;
    // A fresh state is used for each name. remainingChars above 0 means the bytes stopped inside a
    // multi-byte sequence, such as a lone lead byte of a two-byte character.
    QTextCodec::ConverterState state;
    const QString text = codec->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars > 0 || state.remainingChars > 0)
        return std::nullopt;
    return text;
}

// Problems are collected only when the caller passed a list. readNext() passes null, so it reports
// nothing.
void note(QVector<RegFileProblem> *problems, int line, const QString &text, bool badValue = false)
{
    if (problems)
        problems->append(RegFileProblem{line, text, badValue});
}
} // namespace

// Example: with names {"Ctrl", "CTRL"}, row 1 is inserted under "ctrl" first, then row 0
// overwrites it. Every later lookup of "ctrl", in any case, gives row 0.
RegDumpReader::RegDumpReader(const QStringList &names, RegWidth width) : registerWidth(width)
{
    // Walk backwards so that the first of several equal names stays.
    for (int row = names.size() - 1; row >= 0; --row)
        rowOfFoldedName.insert(names.at(row).toCaseFolded(), row);
}

std::optional<RegDumpReader::Assignment> RegDumpReader::parseLine(const QString &line) const
{
    // The name is everything before the first comma, untrimmed, so " Ctrl,1f" does not match a
    // register named "Ctrl".
    const int comma = line.indexOf(QLatin1Char(','));
    if (comma < 0)
        return std::nullopt;
    const auto found = rowOfFoldedName.constFind(line.left(comma).toCaseFolded());
    if (found == rowOfFoldedName.constEnd())
        return std::nullopt;
    // The value runs to the second comma or to the line end, so "Ctrl,1f,x" gives "1f". Text that
    // does not parse becomes 0 in RegHex::parse() and is still assigned.
    const int valueEnd = line.indexOf(QLatin1Char(','), comma + 1);
    const QString valueText = line.mid(comma + 1, valueEnd < 0 ? -1 : valueEnd - comma - 1);
    // The line number is left at 0 here; only readAll() counts lines.
    return Assignment{found.value(), cutToRegWidth(RegHex::parse(valueText), registerWidth)};
}

std::optional<RegDumpReader::Assignment> RegDumpReader::readNext(QIODevice &in) const
{
    // Lines that name no register, and overlong lines (which come back empty), are skipped without
    // a report until one matches or the device ends.
    for (;;) {
        const std::optional<QByteArray> bytes = readLine(in);
        if (!bytes)
            return std::nullopt;
        if (std::optional<Assignment> assignment = parseBytes(*bytes, 0, nullptr))
            return assignment;
    }
}

QVector<RegDumpReader::Assignment> RegDumpReader::readAll(QIODevice &in, QVector<RegFileProblem> *problems) const
{
    QVector<Assignment> assignments;
    // Every line is counted, skipped or overlong alike, so the reported numbers match the file's
    // own lines.
    int number = 0;
    while (const std::optional<QByteArray> bytes = readLine(in)) {
        ++number;
        // readLine() gives an empty text only for an overlong line, because an empty read has
        // already ended the loop.
        if (bytes->isEmpty()) {
            note(problems, number,
                 QCoreApplication::translate("RegDumpReader", "longer than %1 bytes: skipped").arg(maxLineLength));
            continue;
        }
        if (std::optional<Assignment> assignment = parseBytes(*bytes, number, problems))
            assignments.append(*assignment);
    }
    return assignments;
}

// The same reading as parseLine(), on the line's bytes.
std::optional<RegDumpReader::Assignment> RegDumpReader::parseBytes(QByteArray line, int number,
                                                                   QVector<RegFileProblem> *problems) const
{
    // Only "\n" is chopped. A "\r" from a file read without text mode stays at the value's end,
    // where RegHex's trimming drops it.
    if (line.endsWith('\n'))
        line.chop(1);
    const int comma = line.indexOf(',');
    // Blank and white-space-only lines are skipped silently. Any other line without a comma is
    // reported.
    if (comma < 0) {
        if (!line.trimmed().isEmpty())
            note(problems, number, QCoreApplication::translate("RegDumpReader", "no \",\": skipped"));
        return std::nullopt;
    }
    const QByteArray name = line.left(comma);
    // Unlike parseLine(), the name's bytes are tried in several encodings by rowOfName().
    const std::optional<int> row = rowOfName(name);
    if (!row) {
        note(problems, number,
             QCoreApplication::translate("RegDumpReader", "no register is named \"%1\": skipped")
                 .arg(QString::fromLocal8Bit(name)));
        return std::nullopt;
    }
    const int valueEnd = line.indexOf(',', comma + 1);
    // Latin-1 maps each byte to one character. Hex digits are ASCII, so any other byte makes the
    // value fail in tryParse() rather than fail to decode.
    const QString valueText = QString::fromLatin1(line.mid(comma + 1, valueEnd < 0 ? -1 : valueEnd - comma - 1));
    // Value checks run only when problems are collected, so readNext() does no extra parsing.
    if (problems) {
        checkValue(valueText, name, number, problems);
        if (valueEnd >= 0)
            note(problems, number,
                 QCoreApplication::translate("RegDumpReader", "the items after the value are ignored"));
    }
    // The value is assigned even after checkValue() reported it: a non-hex text gives 0, and a too
    // wide number is cut by cutToRegWidth().
    return Assignment{*row, cutToRegWidth(RegHex::parse(valueText), registerWidth), number};
}

std::optional<int> RegDumpReader::rowOfName(const QByteArray &name) const
{
    // The codecs are looked up once, on the first call. Either may be null, which decoded() treats
    // as no match.
    static QTextCodec *const utf8 = QTextCodec::codecForName("UTF-8");
    static QTextCodec *const gbk = QTextCodec::codecForName("GBK");
    // Order matters: the same bytes can decode validly in several codecs to different names. The
    // first valid decoding that names a register wins.
    for (QTextCodec *codec : {QTextCodec::codecForLocale(), utf8, gbk}) {
        if (const std::optional<QString> text = decoded(codec, name)) {
            const auto found = rowOfFoldedName.constFind(text->toCaseFolded());
            if (found != rowOfFoldedName.constEnd())
                return found.value();
        }
    }
    // Latin-1 decodes every byte, so it is the last resort when no codec gave a valid decoding
    // that names a register.
    const auto found = rowOfFoldedName.constFind(QString::fromLatin1(name).toCaseFolded());
    if (found != rowOfFoldedName.constEnd())
        return found.value();
    return std::nullopt;
}

void RegDumpReader::checkValue(const QString &valueText, const QByteArray &name, int number,
                               QVector<RegFileProblem> *problems) const
{
    // For the message, the name is shown as local 8-bit text, whichever codec matched it.
    const QString register_ = QString::fromLocal8Bit(name);
    // A text of nine or more significant digits, such as "100000000", is above 0xFFFFFFFF.
    // tryParse() rejects it, so it is reported as not a hex number rather than as too wide.
    const std::optional<quint32> value = RegHex::tryParse(valueText);
    if (!value)
        note(problems, number,
             QCoreApplication::translate("RegDumpReader", "value \"%1\" of %2 is not a hex number")
                 .arg(valueText.trimmed(), register_),
             true);
    else if (cutToRegWidth(*value, registerWidth) != *value)
        note(problems, number,
             QCoreApplication::translate("RegDumpReader", "value %1 of %2 does not fit %3 bits")
                 .arg(valueText.trimmed(), register_)
                 .arg(regWidthBits(registerWidth)),
             true);
}

// The next line with its "\n"; empty at the end of the device or on a read
// error. An overlong line is consumed up to its line end and comes back as
// an empty text, which names no register.
std::optional<QByteArray> RegDumpReader::readLine(QIODevice &in)
{
    // lineChunk() is 65538, so readLine() returns at most 65537 bytes. A 65536-byte line with its
    // "\n" fits whole. 65537 bytes without "\n" mean the line is longer.
    QByteArray line = in.readLine(lineChunk());
    // An empty read means the end of the device or a read error; both end the reading.
    if (line.isEmpty())
        return std::nullopt;
    // A last line without "\n" is accepted while it stays within maxLineLength.
    if (line.size() <= maxLineLength || line.endsWith('\n'))
        return line;
    // The rest of an overlong line is read in chunks and dropped, so the next call starts on the
    // following line.
    while (!line.endsWith('\n')) {
        line = in.readLine(lineChunk());
        if (line.isEmpty())
            break;
    }
    // This empty text marks the overlong line for readAll(), which reports it.
    return QByteArray();
}

// readLine() keeps one byte of its size for a terminating zero; one byte more
// than the longest accepted line tells an overlong line apart.
qint64 RegDumpReader::lineChunk()
{
    return maxLineLength + 2;
}

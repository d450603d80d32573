// SPDX-License-Identifier: Apache-2.0
#include "regs/RegExport.h"

#include "link/QHID_Basic_Class.h"
#include "regs/RegBank.h"
#include "regs/RegCIdentifiers.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace {
// These are the suffixes each register and field name is later written with, handed to claim()
// along with the base name.
const QStringList RegisterSuffixes{"_ADDR", "_VALUE"};
const QStringList FieldSuffixes{"_SHIFT", "_MASK"};

// The range's mask is shifted up to the field's lowest bit. Example: a mask of 0x7 with lo() 4
// gives 0x70.
quint32 fieldMask(const RegField &field)
{
    return quint32(field.range.mask() << field.range.lo());
}
} // namespace

// Matching is exact and case-sensitive, so "C" or "JSON" give empty.
std::optional<RegExport::Format> RegExport::formatNamed(const QString &name)
{
    if (name == "c")
        return Format::C;
    if (name == "json")
        return Format::Json;
    if (name == "csv")
        return Format::Csv;
    return std::nullopt;
}

QByteArray RegExport::write(const RegBank &bank, Format format, const Origin &origin)
{
    switch (format) {
    case Format::C: return cHeader(bank, origin);
    case Format::Json: return json(bank, origin);
    case Format::Csv: return csv(bank);
    }
    // Reached only for a value outside the enumerators.
    return QByteArray();
}

QString RegExport::fileName(const RegBank &bank)
{
    return QFileInfo(bank.path()).fileName();
}

QString RegExport::chipIdText(const Origin &origin)
{
    // The identifier is padded to at least four lowercase hex digits, so 0x1a2 shows as "0x01a2".
    if (origin.chipIdRead)
        return QString("0x%1 (read from the chip)").arg(*origin.chipIdRead, 4, 16, QChar('0'));
    return QString("0x%1 (the chip family's; not read)").arg(QHID_Basic_Class::ChipId, 4, 16, QChar('0'));
}

QString RegExport::hex(quint32 value, int digits)
{
    return QString("0x%1").arg(value, digits, 16, QChar('0'));
}

QString RegExport::commentText(const QString &text)
{
    // Characters below 0x20 and DEL become spaces, so a line end in a name cannot break the
    // one-line comment.
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : text)
        clean += c.unicode() < 0x20 || c.unicode() == 0x7F ? QChar(' ') : c;
    // Replacing "*/" may make a new "/*" and the other way round.
    while (clean.contains("*/") || clean.contains("/*"))
        clean.replace("*/", "* /").replace("/*", "/ *");
    return clean;
}

// One #define per register (address and value) and per field (shift and
// the mask of its bits in place). Names start with the file's base name so
// that the headers of several banks can be included together.
QByteArray RegExport::cHeader(const RegBank &bank, const Origin &origin)
{
    RegCIdentifiers names;
    // completeBaseName() drops only the last suffix, so "a.b.ini" gives "a.b" before fromText().
    QString prefix = RegCIdentifiers::fromText(QFileInfo(bank.path()).completeBaseName());
    // A prefix that is empty or does not start with a letter gets "REGS_" in front, so every
    // identifier starts with a letter.
    if (prefix.isEmpty() || !prefix.at(0).isLetter())
        prefix.prepend("REGS_");
    // The guard is claimed before any register, so no register name can take it.
    const QString guard = names.claim(prefix, {"_H"}) + "_H";
    QStringList lines{
        QString("/* Register values of %1, exported by Tarnlink. */").arg(commentText(fileName(bank))),
        QString("/* Chip identifier: %1. Values: %2. */").arg(chipIdText(origin), commentText(origin.values)),
        QString("/* NAME_ADDR: register address, NAME_VALUE: register value, */"),
        QString("/* NAME_FIELD_SHIFT: lowest bit of a field, NAME_FIELD_MASK: its bits in place. */"),
        QString("#ifndef %1").arg(guard),
        QString("#define %1").arg(guard)};
    // Rows are claimed in list order, so identifiers come out the same on every export of the same
    // bank.
    for (int row = 0; row < bank.count(); ++row)
        lines << cRegisterLines(bank, row, prefix, names);
    // The trailing empty item makes the joined text end with a line end.
    lines << QString() << QString("#endif /* %1 */").arg(guard) << QString();
    return lines.join('\n').toUtf8();
}

QStringList RegExport::cRegisterLines(const RegBank &bank, int row, const QString &prefix, RegCIdentifiers &names)
{
    const int digits = regWidthHexDigits(bank.width());
    const RegDetails details = bank.details(row);
    const quint32 value = RegCurrentValues::of(bank, row, details);
    QString base = RegCIdentifiers::fromText(bank.entry(row).name);
    // A register whose name gives no identifier is named by its row, e.g. row 3 becomes
    // "<prefix>_REG3".
    base =
        names.claim(QString("%1_%2").arg(prefix, base.isEmpty() ? QString("REG%1").arg(row) : base), RegisterSuffixes);
    // The leading empty item puts a blank line before each register's block.
    QStringList lines{QString(), QString("/* %1 */").arg(commentText(bank.entry(row).name)),
                      QString("#define %1_ADDR %2U").arg(base, hex(details.address(), 2)),
                      QString("#define %1_VALUE %2U").arg(base, hex(value, digits))};
    for (int i = 0; i < details.fields.size(); ++i) {
        const RegField &field = details.fields.at(i);
        QString fieldBase = RegCIdentifiers::fromText(field.name);
        if (fieldBase.isEmpty())
            fieldBase = QString("FIELD%1").arg(i + 1);
        // Field names are claimed under the register's claimed base, so they follow any change
        // claim() made to it.
        fieldBase = names.claim(base + '_' + fieldBase, FieldSuffixes);
        lines << QString("/* %1 [%2]: %3 */")
                     .arg(commentText(field.name), commentText(field.bitRangeText), commentText(field.description))
              << QString("#define %1_SHIFT %2U").arg(fieldBase).arg(field.range.lo())
              << QString("#define %1_MASK %2U").arg(fieldBase, hex(fieldMask(field), digits));
    }
    return lines;
}

QByteArray RegExport::json(const RegBank &bank, const Origin &origin)
{
    const int digits = regWidthHexDigits(bank.width());
    QJsonArray registers;
    for (int row = 0; row < bank.count(); ++row) {
        const RegDetails details = bank.details(row);
        // The same current value feeds the register and each field's extracted value.
        const quint32 value = RegCurrentValues::of(bank, row, details);
        QJsonArray fields;
        for (const RegField &field : details.fields)
            fields.append(QJsonObject{{"name", field.name},
                                      {"bits", field.bitRangeText},
                                      {"shift", field.range.lo()},
                                      {"width", field.range.width()},
                                      {"mask", hex(fieldMask(field), digits)},
                                      {"value", qint64(field.range.extract(value))},
                                      {"description", field.description}});
        registers.append(QJsonObject{{"name", bank.entry(row).name},
                                     {"address", qint64(details.address())},
                                     {"value", qint64(value)},
                                     {"hex", hex(value, digits)},
                                     {"fields", fields}});
    }
    QJsonObject chip{
        {"identifier", QString("0x%1").arg(origin.chipIdRead.value_or(QHID_Basic_Class::ChipId), 4, 16, QChar('0'))},
        {"read", origin.chipIdRead.has_value()}};
    const QJsonObject document{{"definition", fileName(bank)},   {"chip", chip},
                               {"values", origin.values},        {"width", regWidthBits(bank.width())},
                               {"registerType", bank.regType()}, {"registers", registers}};
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

// RFC 4180: a line per register, then a line per field of it with the
// register's columns repeated; fields quoted where they hold a comma, a
// quote or a line end.
QByteArray RegExport::csv(const RegBank &bank)
{
    const int digits = regWidthHexDigits(bank.width());
    QStringList lines{"register,address,value,field,bits,shift,mask,field_value,description"};
    for (int row = 0; row < bank.count(); ++row) {
        const RegDetails details = bank.details(row);
        const quint32 value = RegCurrentValues::of(bank, row, details);
        const QStringList registerColumns{csvField(bank.entry(row).name), hex(details.address(), 2),
                                          hex(value, digits)};
        // Six empty columns pad the register's own line to the header's nine.
        lines << (registerColumns + QStringList{QString(), QString(), QString(), QString(), QString(), QString()})
                     .join(',');
        for (const RegField &field : details.fields)
            lines << (registerColumns
                      + QStringList{csvField(field.name), csvField(field.bitRangeText),
                                    QString::number(field.range.lo()), hex(fieldMask(field), digits),
                                    hex(field.range.extract(value), 1), csvField(field.description)})
                         .join(',');
    }
    // Lines end in "\r\n", the last one included.
    return (lines.join("\r\n") + "\r\n").toUtf8();
}

QString RegExport::csvField(const QString &text)
{
    // Only text holding a comma, quote or line end is quoted. Example: say "hi" becomes "say
    // ""hi""" with its quotes doubled.
    if (!text.contains(',') && !text.contains('"') && !text.contains('\n') && !text.contains('\r'))
        return text;
    return '"' + QString(text).replace('"', "\"\"") + '"';
}

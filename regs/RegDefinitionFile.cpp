// SPDX-License-Identifier: Apache-2.0
#include "regs/RegDefinitionFile.h"

#include "regs/RegDefinitionCheck.h"
#include "regs/RegDefinitionEncoding.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QVariant>
#include <algorithm>

namespace {

const QLatin1String segPrefix("Seg");

bool isReadableDefinitionFile(const QString &path)
{
    const QFileInfo info(path);
    // Directories, devices and oversized files are refused here, so settings stays null and every
    // reader method returns empty values.
    return info.isFile() && info.size() <= RegDefinitionFile::maxFileSize;
}

QString registerGroup(int index)
{
    return QStringLiteral("Register%1").arg(index);
}

// Index of a "Seg%1" key, or 0 when the key has another form.
int segIndexOf(const QString &key)
{
    // Only the plain decimal form counts: "Seg07" parses to 7 but "7" differs from "07", so it
    // gives 0, as do "Seg+3" and "Seg0".
    if (!key.startsWith(segPrefix))
        return 0;
    const QString digits = key.mid(segPrefix.size());
    bool ok = false;
    const int index = digits.toInt(&ok, 10);
    if (!ok || index < 1 || QString::number(index) != digits)
        return 0;
    return index;
}

} // namespace

RegDefinitionFile::RegDefinitionFile(const QString &path) : filePath(path)
{
    if (!isReadableDefinitionFile(path))
        return;
    QFile file(path);
    // Up to maxFileSize bytes are read only to choose the codec. If open fails, the empty array
    // counts as UTF-8.
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.read(maxFileSize) : QByteArray();
    settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    // The codec is set before any value is read.
    settings->setIniCodec(RegDefinitionEncoding::codecName(bytes));
}

RegDefinitionFile::~RegDefinitionFile() = default;

QVector<RegEntry> RegDefinitionFile::registerList() const
{
    QVector<RegEntry> entries;
    if (!settings)
        return entries;
    // Entries are named by position, not by the group names. Groups [Register0], [Register2] and
    // [Extra] give Register0, Register1 and Register2, and Register1 has an empty name.
    const int count = settings->childGroups().size();
    entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        RegEntry entry;
        entry.group = registerGroup(i);
        entry.name = text(entry.group + QStringLiteral("/Name"));
        entries.append(entry);
    }
    return entries;
}

RegDetails RegDefinitionFile::registerDetails(const QString &group) const
{
    RegDetails details;
    if (!settings)
        return details;
    const QString prefix = group + QLatin1Char('/');
    details.name = text(prefix + QStringLiteral("Name"));
    details.type = text(prefix + QStringLiteral("Type"));
    details.addr = text(prefix + QStringLiteral("Addr"));
    details.dir = text(prefix + QStringLiteral("Dir"));
    // A missing or non-numeric "SegNumber" gives 0, so no fields are read.
    const int segNumber = settings->value(prefix + QStringLiteral("SegNumber")).toInt();
    for (int index : fieldIndexes(group, segNumber)) {
        // Descriptors that RegField::parse refuses are left out here without a trace.
        const std::optional<RegField> field = RegField::parse(text(prefix + segPrefix + QString::number(index)));
        if (field)
            details.fields.append(*field);
    }
    return details;
}

RegWidth RegDefinitionFile::registerWidth() const
{
    if (!settings)
        return RegWidth::Bits32;
    bool ok = false;
    const int bits = settings->value(QStringLiteral("Register0/BitNumber")).toInt(&ok);
    // "8" and "08" both give 8 bits. A missing or non-numeric value gives 32.
    return ok && bits == 8 ? RegWidth::Bits8 : RegWidth::Bits32;
}

QVector<RegFileProblem> RegDefinitionFile::problems() const
{
    // Each call builds a new check, which scans the file again.
    return RegDefinitionCheck(*this).problems();
}

QStringList RegDefinitionFile::groups() const
{
    return settings ? settings->childGroups() : QStringList();
}

QStringList RegDefinitionFile::keys(const QString &group) const
{
    if (!settings)
        return QStringList();
    // endGroup restores the empty prefix, so the full "group/key" paths used elsewhere still
    // resolve.
    settings->beginGroup(group);
    const QStringList list = settings->childKeys();
    settings->endGroup();
    return list;
}

QString RegDefinitionFile::value(const QString &group, const QString &key) const
{
    return settings ? text(group + QLatin1Char('/') + key) : QString();
}

RegWidth RegDefinitionFile::registerWidthOf(const QString &path)
{
    return RegDefinitionFile(path).registerWidth();
}

int RegDefinitionFile::registerTypeOf(const QString &path)
{
    const QString baseName = QFileInfo(path).baseName();
    // Markers are tried in this order, so "dig_ana" gives 2. baseName stops at the first dot, so
    // "a.sfr.ini" yields "a" and type 0.
    const char *const markers[] = {"sfr", "dig", "ana"};
    for (int type = 1; type <= 3; ++type) {
        if (baseName.contains(QLatin1String(markers[type - 1])))
            return type;
    }
    return 0;
}

// A value as text; the reader splits unquoted values at commas into a list,
// which is joined again so that commas may stand inside a text.
QString RegDefinitionFile::text(const QString &key) const
{
    // This dereferences settings without a check. Every caller tests it first.
    const QVariant value = settings->value(key);
    if (value.userType() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

// The "Seg%1" keys present for 1 <= %1 <= segNumber, in index order. Walking
// the keys that exist, rather than counting up to segNumber, keeps a huge
// "SegNumber" from stalling the page.
QVector<int> RegDefinitionFile::fieldIndexes(const QString &group, int segNumber) const
{
    QVector<int> indexes;
    settings->beginGroup(group);
    const QStringList keys = settings->childKeys();
    settings->endGroup();
    // childKeys are unique and segIndexOf accepts one spelling per index, so no index appears
    // twice. A segNumber of 0 or less selects none.
    for (const QString &key : keys) {
        const int index = segIndexOf(key);
        if (index >= 1 && index <= segNumber)
            indexes.append(index);
    }
    // Key order is textual, so "Seg10" can come before "Seg2". The sort gives 2, 10.
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

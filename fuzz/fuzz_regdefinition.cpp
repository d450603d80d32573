// SPDX-License-Identifier: Apache-2.0
// Feeds arbitrary bytes to the register definition reader as an INI file and
// walks everything a register page would read from it.
#include "regs/RegDefinitionFile.h"
#include "regs/RegValueRecord.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

// Enough to reach every code path without spending the run on one huge list.
constexpr int maxRegistersWalked = 64;

// Writes the input as the definition file. The settings reader caches files
// by path and re-reads one only when its size or time stamp changed, so every
// input gets a time stamp of its own (a new path per input would fill that
// cache and make each run slower).
QString writeDefinitionFile(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tarnlink-fuzz-XXXXXX"));
    static qint64 stamp = 1000000000;
    const QString path = dir.filePath(QStringLiteral("bank_dig.ini"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    out.write(reinterpret_cast<const char *>(data), qint64(size));
    out.flush();
    out.setFileTime(QDateTime::fromSecsSinceEpoch(++stamp), QFileDevice::FileModificationTime);
    return path;
}

void walkRegister(const RegDefinitionFile &file, const RegEntry &entry, RegWidth width)
{
    const RegDetails details = file.registerDetails(entry.group);
    volatile quint32 sink = details.address() & 0xFF;
    const quint32 defaultValue = details.defaultValue(width);
    quint32 composed = 0;
    for (const RegField &field : details.fields) {
        const QString pattern = field.range.inputPattern();
        const quint32 value = field.range.extract(defaultValue);
        composed = field.range.insert(composed, value, width);
        sink = sink + field.range.changed(defaultValue, ~composed) + quint32(pattern.size());
    }
    RegEntry copy = entry;
    copy.setRecord(RegValueRecord{defaultValue, composed}, width);
    const std::optional<RegValueRecord> back = copy.record(width);
    if (!back || back->previous != defaultValue || back->current != composed)
        __builtin_trap();
    (void)sink;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = writeDefinitionFile(data, size);
    if (path.isEmpty())
        return 0;
    {
        const RegDefinitionFile file(path);
        const RegWidth width = file.registerWidth();
        const QVector<RegEntry> entries = file.registerList();
        for (int i = 0; i < entries.size() && i < maxRegistersWalked; ++i)
            walkRegister(file, entries.at(i), width);
        if (RegDefinitionFile::registerTypeOf(path) != 2)
            __builtin_trap();
    }
    return 0;
}

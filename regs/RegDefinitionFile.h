// SPDX-License-Identifier: Apache-2.0
#ifndef REGDEFINITIONFILE_H
#define REGDEFINITIONFILE_H

#include "regs/RegDetails.h"
#include "regs/RegEntry.h"
#include "regs/RegFileProblem.h"
#include "regs/RegWidth.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

class QSettings;

// A register definition file, read through an INI settings reader with the
// "GBK" codec (UTF-8 when the file is valid UTF-8, see RegDefinitionEncoding)
// and kept open for the life of the object. Only read, never written.
class RegDefinitionFile
{
public:
    explicit RegDefinitionFile(const QString &path);
    ~RegDefinitionFile();
    RegDefinitionFile(const RegDefinitionFile &) = delete;
    RegDefinitionFile &operator=(const RegDefinitionFile &) = delete;

    // One entry per top-level group of the file, made from the groups
    // Register0 .. Register(n-1); a missing group gives an empty name.
    QVector<RegEntry> registerList() const;
    // The register's texts and well-formed field descriptors.
    RegDetails registerDetails(const QString &group) const;
    // 8 bits when group "Register0" holds "BitNumber" 8, else 32.
    RegWidth registerWidth() const;
    // What the reader dropped or bent, with line numbers, in line order;
    // empty for a valid file.
    QVector<RegFileProblem> problems() const;

    QString path() const { return filePath; }
    // The file as the settings reader holds it: top-level groups, the keys
    // of a group, and a value as text; empty for a refused file.
    QStringList groups() const;
    QStringList keys(const QString &group) const;
    QString value(const QString &group, const QString &key) const;

    static RegWidth registerWidthOf(const QString &path);
    // 1 "sfr", 2 "dig", 3 "ana" in the base name (first match, case-sensitive), else 0.
    static int registerTypeOf(const QString &path);

    // Larger files, and anything that is not a regular file, read as empty:
    // the settings reader would load them whole into memory.
    static constexpr qint64 maxFileSize = 4 * 1024 * 1024;

private:
    QString text(const QString &key) const;
    QVector<int> fieldIndexes(const QString &group, int segNumber) const;

    QString filePath;
    std::unique_ptr<QSettings> settings; // null when the file is refused
};

#endif // REGDEFINITIONFILE_H

// SPDX-License-Identifier: Apache-2.0
#ifndef REGDUMPREADER_H
#define REGDUMPREADER_H

#include "regs/RegFileProblem.h"
#include "regs/RegWidth.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

class QIODevice;

// Reads register dump files against the names of a register list. Each line
// "name,value[,...]" that names a register gives that register's new value.
class RegDumpReader
{
public:
    struct Assignment
    {
        int row = -1;      // index in the register list
        quint32 value = 0; // already cut to the register width
        int line = 0;      // counted from 1 by readAll(), else 0
    };

    RegDumpReader(const QStringList &names, RegWidth width);

    // Empty for a line with fewer than two ","-items or an unknown name.
    // Names match whole and without regard to case; the first listed wins.
    std::optional<Assignment> parseLine(const QString &line) const;

    // The next line of the device that names a register; empty at the end.
    // Lines longer than maxLineLength are skipped. A name is matched as the
    // local 8-bit encoding (which the writer uses), as UTF-8 (the writer's
    // fallback), as GBK (the definition files' codec) and as Latin-1, the
    // first that names a register.
    std::optional<Assignment> readNext(QIODevice &in) const;

    // Every assignment of the device in line order; apply them in turn, so a
    // register named twice ends with the later value. With `problems`, each
    // line that was skipped or whose value was bent is reported.
    QVector<Assignment> readAll(QIODevice &in, QVector<RegFileProblem> *problems = nullptr) const;

    static constexpr qint64 maxLineLength = 64 * 1024;

private:
    std::optional<Assignment> parseBytes(QByteArray line, int number, QVector<RegFileProblem> *problems) const;
    std::optional<int> rowOfName(const QByteArray &name) const;
    void checkValue(const QString &valueText, const QByteArray &name, int number,
                    QVector<RegFileProblem> *problems) const;
    static std::optional<QByteArray> readLine(QIODevice &in);
    static qint64 lineChunk();

    QHash<QString, int> rowOfFoldedName;
    RegWidth registerWidth;
};

#endif // REGDUMPREADER_H

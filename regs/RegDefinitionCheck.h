// SPDX-License-Identifier: Apache-2.0
#ifndef REGDEFINITIONCHECK_H
#define REGDEFINITIONCHECK_H

#include "regs/RegDefinitionLines.h"
#include "regs/RegDetails.h"
#include "regs/RegFileProblem.h"
#include "regs/RegWidth.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QVector>

class RegDefinitionFile;

// Finds what the reader of a definition file drops or bends: groups that
// are no registers, registers without a group or name, addresses that are
// no hex number or do not fit 8 bits, shared addresses and names, fields
// left out and why, overlapping fields, defaults that are no number or do
// not fit. The reading itself stays as it is; this only reports.
class RegDefinitionCheck
{
public:
    explicit RegDefinitionCheck(const RegDefinitionFile &file);

    // In line order; problems without a line come first.
    QVector<RegFileProblem> problems() const { return foundProblems; }

private:
    void checkGroups(int registerCount);
    void checkWidthKeys();
    void checkRegister(int index);
    void checkAddress(const QString &group, const RegDetails &details);
    void checkName(const QString &group, const QString &name);
    void checkFieldKeys(const QString &group);
    std::optional<RegField> checkField(const QString &group, const QString &key, RegWidth width);
    void checkOverlaps(const QString &group, const QMap<int, RegField> &fieldOfIndex);
    void add(int line, const QString &text);

    const RegDefinitionFile &file;
    RegDefinitionLines lines;
    QVector<RegFileProblem> foundProblems;
    QSet<QString> groupNames; // asked once: the reader lists them anew on each call
    QHash<quint32, QString> groupOfAddress;
    QHash<QString, QString> groupOfName; // case-folded name
};

#endif // REGDEFINITIONCHECK_H

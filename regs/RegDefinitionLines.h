// SPDX-License-Identifier: Apache-2.0
#ifndef REGDEFINITIONLINES_H
#define REGDEFINITIONLINES_H

#include "regs/RegFileProblem.h"

#include <QHash>
#include <QString>
#include <QVector>

// Where each group and key of a definition file stands, found by a plain
// pass over its lines, and the lines the settings reader skips or merges.
// The settings reader gives values only; this gives the line numbers.
class RegDefinitionLines
{
public:
    // The file's bytes, decoded as the settings reader decodes them.
    explicit RegDefinitionLines(const QByteArray &bytes);

    // Line of the group's header (its first one); 0 when absent.
    int groupLine(const QString &group) const;
    // Line of the key in the group (the last one, which the reader uses); 0 when absent.
    int keyLine(const QString &group, const QString &key) const;
    // Lines that are no INI, keys outside any group, repeated groups and
    // keys, bytes that are not text.
    const QVector<RegFileProblem> &problems() const { return foundProblems; }

private:
    void scan(const QString &text);
    void scanHeader(const QString &line, int number, QString *group);
    void scanKey(const QString &line, int number, const QString &group);
    void add(int line, const QString &text);

    QHash<QString, int> groupLines;
    QHash<QString, int> keyLines; // "group/key"
    QVector<RegFileProblem> foundProblems;
};

#endif // REGDEFINITIONLINES_H

// SPDX-License-Identifier: Apache-2.0
#include "regs/RegDefinitionLines.h"

#include "regs/RegDefinitionEncoding.h"

#include <QStringList>

RegDefinitionLines::RegDefinitionLines(const QByteArray &bytes)
{
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        add(bytes.left(nul).count('\n') + 1, QStringLiteral("NUL byte: this is not a text file"));
    int invalidChars = 0;
    const QString text = RegDefinitionEncoding::decode(bytes, &invalidChars);
    // Valid UTF-8 decodes without invalid characters, so this count is nonzero only on the GBK
    // path.
    if (invalidChars > 0)
        add(0, QStringLiteral("%1 bytes are not GBK text; they read as replacement characters").arg(invalidChars));
    scan(text);
}

int RegDefinitionLines::groupLine(const QString &group) const
{
    return groupLines.value(group);
}

int RegDefinitionLines::keyLine(const QString &group, const QString &key) const
{
    return keyLines.value(group + QLatin1Char('/') + key);
}

void RegDefinitionLines::scan(const QString &text)
{
    // Lines split at '\n' only. A trailing '\r' goes with trimmed(), and line numbers count from
    // 1.
    const QVector<QStringRef> lines = text.splitRef(QLatin1Char('\n'));
    QString group;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed().toString();
        const int number = i + 1;
        // Comment markers count only at the start of a trimmed line.
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')))
            scanHeader(line, number, &group);
        else if (line.contains(QLatin1Char('=')))
            scanKey(line, number, group);
        else
            add(number, QStringLiteral("neither a [group] nor a key=value line; ignored"));
    }
}

void RegDefinitionLines::scanHeader(const QString &line, int number, QString *group)
{
    const int close = line.indexOf(QLatin1Char(']'));
    // Without "]", the rest of the line becomes the group name: "[Reg0 x" gives "Reg0 x".
    if (close < 0) {
        add(number, QStringLiteral("group header without \"]\""));
        *group = line.mid(1).trimmed();
    } else {
        *group = line.mid(1, close - 1).trimmed();
    }
    const int earlier = groupLines.value(*group);
    // Only the first header of a group is stored, so groupLine gives its first line.
    if (earlier > 0)
        add(number,
            QStringLiteral("[%1] again (first at line %2); the keys of both are merged").arg(*group).arg(earlier));
    else
        groupLines.insert(*group, number);
}

void RegDefinitionLines::scanKey(const QString &line, int number, const QString &group)
{
    // The key is everything before the first '=': "a=b=c" gives "a".
    const QString key = line.left(line.indexOf(QLatin1Char('='))).trimmed();
    // "[]" also leaves the group empty, so keys after it are reported here too. They are not
    // recorded, and keyLine gives 0 for them.
    if (group.isEmpty()) {
        add(number, QStringLiteral("key %1 stands before any group; it belongs to no register").arg(key));
        return;
    }
    const QString where = group + QLatin1Char('/') + key;
    const int earlier = keyLines.value(where);
    if (earlier > 0)
        add(earlier, QStringLiteral("%1 of [%2] is given again at line %3, which is used").arg(key, group).arg(number));
    keyLines.insert(where, number);
}

void RegDefinitionLines::add(int line, const QString &text)
{
    foundProblems.append(RegFileProblem{line, text, false});
}

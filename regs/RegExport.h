// SPDX-License-Identifier: Apache-2.0
#ifndef REGEXPORT_H
#define REGEXPORT_H

#include "regs/RegCurrentValues.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

class RegBank;
class RegCIdentifiers;
class RegDetails;

// The current values of a definition file's registers for firmware (a C
// header) and for other tools (JSON, CSV), all in UTF-8.
class RegExport
{
public:
    enum class Format { C, Json, Csv };
    // "c", "json", "csv"; empty for anything else.
    static std::optional<Format> formatNamed(const QString &name);

    struct Origin
    {
        QString values;                    // where the values come from, one phrase
        std::optional<quint16> chipIdRead; // the identifier the chip gave, when it was asked
    };

    // The values are the bank's current values (defaults where a register
    // has no record).
    static QByteArray write(const RegBank &bank, Format format, const Origin &origin);

    static QByteArray cHeader(const RegBank &bank, const Origin &origin);
    static QByteArray json(const RegBank &bank, const Origin &origin);
    static QByteArray csv(const RegBank &bank);

    // Text fit for a one-line C comment: no comment delimiters, no line ends.
    static QString commentText(const QString &text);

private:
    // One register's #defines, its name claimed among `names`.
    static QStringList cRegisterLines(const RegBank &bank, int row, const QString &prefix, RegCIdentifiers &names);
    static QString fileName(const RegBank &bank);
    static QString chipIdText(const Origin &origin);
    static QString hex(quint32 value, int digits);
    static QString csvField(const QString &text);
};

#endif // REGEXPORT_H

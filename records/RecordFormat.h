// SPDX-License-Identifier: Apache-2.0
#ifndef RECORDFORMAT_H
#define RECORDFORMAT_H

#include "JobRecord.h"

#include <QByteArray>
#include <QJsonObject>
#include <QStringList>
#include <QVector>

// Records as others read them: CSV (one header line, RFC 4180 quoting, lines
// ending in LF),
// JSON objects and a short text line. The field names are the database's
// column names, the same in every form.
class RecordFormat
{
public:
    static const QStringList &fieldNames();
    static QByteArray csv(const QVector<JobRecord> &records);
    // Parameters and RF figures as JSON objects, sizes and durations as numbers.
    static QJsonObject json(const JobRecord &record);
    // "2026-12-13T10:00:00.000Z  flash  ok  12 ms  image.bin  ..." for a person.
    static QString textLine(const JobRecord &record);

private:
    static QStringList values(const JobRecord &record);
    static QString csvField(const QString &value);
};

#endif // RECORDFORMAT_H

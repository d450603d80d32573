// SPDX-License-Identifier: Apache-2.0
#ifndef RECORDROW_H
#define RECORDROW_H

#include "JobRecord.h"

#include <QString>
#include <QVariantList>

class QSqlQuery;

// A record as a row of job_records, the same in the local file and on the
// server: the column list, the values bound to it and the record read back
// from a query that selected columns().
class RecordRow
{
public:
    static QString columns();
    // "?, ?, ..." for each of columns().
    static QString placeholders();
    // An empty text or a missing image size is NULL.
    static QVariantList values(const JobRecord &record);
    static JobRecord fromQuery(const QSqlQuery &query);
};

#endif // RECORDROW_H

// SPDX-License-Identifier: Apache-2.0
#ifndef RECORDSCHEMA_H
#define RECORDSCHEMA_H

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The tables of the records database and the steps from each schema version
// to the next. Version 1 was the first; a database is brought to
// CurrentVersion when it is opened, in one transaction. The same steps make
// the local SQLite file and the PostgreSQL server's tables; what the two
// write differently is decided here only.
class RecordSchema
{
public:
    // 1: job_records and schema_version.
    // 2: sent_utc (when the record reached a shared server; NULL: not yet)
    //    and indexes on the image hash and on the records not yet sent.
    static constexpr int CurrentVersion = 2;

    enum class Dialect { Sqlite, Postgres };

    // The statements that take a database from `version` - 1 to `version`.
    static QStringList stepTo(int version, Dialect dialect = Dialect::Sqlite);
    // 0 for a database without the schema_version table.
    static int version(QSqlDatabase &db, QString *error);
    // Runs the missing steps; refuses a database newer than this program.
    // Two programs migrating at once: the second waits for the first.
    static bool migrate(QSqlDatabase &db, Dialect dialect, QString *error);

private:
    // What starts the migration's transaction and holds off other programs.
    static QStringList beginExclusive(Dialect dialect);
};

#endif // RECORDSCHEMA_H

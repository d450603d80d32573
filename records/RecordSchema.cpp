// SPDX-License-Identifier: Apache-2.0
#include "RecordSchema.h"

#include "RecordsLog.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {
// Any number; every program migrating the server takes this lock.
constexpr int MigrationLockKey = 0x7a726563;

// SQLite's INTEGER holds 64 bits, PostgreSQL's 32.
QString integerType(RecordSchema::Dialect dialect)
{
    // Used for the version column and the numeric job_records columns, so image_size and
    // duration_ms hold 64 bits on both databases.
    return dialect == RecordSchema::Dialect::Postgres ? "BIGINT" : "INTEGER";
}
} // namespace

QStringList RecordSchema::beginExclusive(Dialect dialect)
{
    // SQLite: IMMEDIATE takes the write lock at once. PostgreSQL: a lock of
    // the transaction, held until it ends, taken before the tables are
    // looked at, as they may not exist yet.
    if (dialect == Dialect::Sqlite)
        return {"BEGIN IMMEDIATE"};
    // A fixed key shared by every program; pg_advisory_xact_lock waits until whoever holds it
    // commits or rolls back.
    return {"BEGIN", QString("SELECT pg_advisory_xact_lock(%1)").arg(MigrationLockKey)};
}

QStringList RecordSchema::stepTo(int version, Dialect dialect)
{
    const QString integer = integerType(dialect);
    switch (version) {
    case 1:
        // The row starts at 0; migrate() sets it to 1 after this step, as it does after every
        // step.
        return {"CREATE TABLE schema_version (version " + integer + " NOT NULL)",
                "INSERT INTO schema_version (version) VALUES (0)",
                "CREATE TABLE job_records ("
                " id TEXT PRIMARY KEY NOT NULL,"
                " started_utc TEXT NOT NULL,"
                " ended_utc TEXT NOT NULL,"
                " station TEXT NOT NULL,"
                " program TEXT NOT NULL,"
                " program_version TEXT NOT NULL,"
                " link_kind TEXT,"
                " link_path TEXT,"
                " adapter_serial TEXT,"
                " adapter_firmware TEXT,"
                " chip_id TEXT,"
                " job_kind TEXT NOT NULL,"
                " parameters TEXT,"
                " image_name TEXT,"
                " image_size "
                    + integer
                    + ","
                      " image_sha256 TEXT,"
                      " image_crc32 TEXT,"
                      " result TEXT NOT NULL,"
                      " failure_step TEXT,"
                      " failure_text TEXT,"
                      " duration_ms "
                    + integer
                    + " NOT NULL,"
                      " rf_figures TEXT)",
                "CREATE INDEX job_records_started ON job_records (started_utc)"};
    case 2:
        // Existing rows get sent_utc NULL, so every record already in the file counts as not yet
        // sent; the partial index covers just those rows.
        return {"ALTER TABLE job_records ADD COLUMN sent_utc TEXT",
                "CREATE INDEX job_records_image ON job_records (image_sha256)",
                "CREATE INDEX job_records_unsent ON job_records (started_utc) WHERE sent_utc IS NULL"};
    // migrate() asks only for 1 to CurrentVersion.
    default: return {};
    }
}

int RecordSchema::version(QSqlDatabase &db, QString *error)
{
    // A database without the table counts as untouched, so migrate() starts at step 1.
    if (!db.tables().contains("schema_version"))
        return 0;
    QSqlQuery query(db);
    // A table with no row ends here too and gives -1.
    if (!query.exec("SELECT version FROM schema_version") || !query.next()) {
        *error = "schema_version unreadable: " + query.lastError().text();
        return -1;
    }
    return query.value(0).toInt();
}

bool RecordSchema::migrate(QSqlDatabase &db, Dialect dialect, QString *error)
{
    QSqlQuery query(db);
    // A second program opening the same database waits instead of
    // migrating at the same time.
    for (const QString &statement : beginExclusive(dialect)) {
        // The ROLLBACK clears a transaction that PostgreSQL's BEGIN opened when the lock statement
        // after it failed.
        if (!query.exec(statement)) {
            *error = "cannot start the schema transaction: " + query.lastError().text();
            query.exec("ROLLBACK");
            return false;
        }
    }
    // Read inside the transaction, so a program that waited for the lock sees the version the
    // first one committed and runs no step twice.
    const int from = version(db, error);
    bool ok = from >= 0;
    if (ok && from > CurrentVersion) {
        *error =
            QString("the database has schema version %1, newer than this program's %2").arg(from).arg(CurrentVersion);
        ok = false;
    }
    // From 0 this runs steps 1 and 2; from 2 it runs none and only commits, which releases the
    // lock.
    for (int step = from + 1; ok && step <= CurrentVersion; ++step) {
        for (const QString &statement : stepTo(step, dialect)) {
            if (!query.exec(statement)) {
                *error = QString("schema step to version %1 failed: %2").arg(step).arg(query.lastError().text());
                ok = false;
                break;
            }
        }
        // The number follows each step, so within the transaction it always names the last step
        // applied.
        if (ok && !query.exec(QString("UPDATE schema_version SET version = %1").arg(step))) {
            *error = "cannot set the schema version: " + query.lastError().text();
            ok = false;
        }
        if (ok)
            qCInfo(lcRecords) << "records schema now at version" << step;
    }
    // Any failure above skips the commit; the ROLLBACK undoes every step, leaving the database at
    // the version it had.
    if (ok && query.exec("COMMIT"))
        return true;
    // Only a failed commit needs a message here; the other failures wrote theirs.
    if (ok)
        *error = "cannot commit the schema: " + query.lastError().text();
    query.exec("ROLLBACK");
    return false;
}

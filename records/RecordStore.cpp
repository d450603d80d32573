// SPDX-License-Identifier: Apache-2.0
#include "RecordStore.h"

#include "RecordRow.h"
#include "RecordSchema.h"
#include "RecordsLog.h"
#include "SqlSetupLock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThread>
#include <QVariant>

#include <atomic>

namespace {
// Used both as SQLite's busy timeout and as the limit for the journal switch's retries.
constexpr int BusyTimeoutMs = 5000;
constexpr int WalRetryMs = 10;
// SQLITE_BUSY, as the Qt driver reports it.
const QString SqliteBusy = QStringLiteral("5");
// Atomic, so stores made on different threads still get different names: tarnlink-records-0,
// tarnlink-records-1, and so on.
std::atomic<int> connectionCounter{0};

} // namespace

// Only names the file and the connection; nothing is opened until open().
RecordStore::RecordStore(const QString &path)
    : databasePath(path), connectionName(QString("tarnlink-records-%1").arg(connectionCounter.fetch_add(1)))
{}

RecordStore::~RecordStore()
{
    // Removes the connection from Qt's process-wide list, so the name is not left registered.
    close();
}

QString RecordStore::defaultPath()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(base).filePath("Tarnlink/records.sqlite");
}

bool RecordStore::fail(const QString &what)
{
    // The message carries the file's path; returning false lets callers write `return fail(...)`.
    error = QString("%1: %2").arg(databasePath, what);
    qCWarning(lcRecords).noquote() << error;
    return false;
}

QSqlDatabase RecordStore::addConnection()
{
    // Adding and removing connections both go through the shared lock, here and in
    // ServerRecordStore.
    const std::lock_guard<std::mutex> guard(sqlSetupLock());
    return QSqlDatabase::addDatabase("QSQLITE", connectionName);
}

bool RecordStore::open()
{
    // Every access method calls open(), so the file is opened on first use, and a failed open is
    // tried again on the next call.
    if (opened)
        return true;
    const QString folder = QFileInfo(databasePath).absolutePath();
    // mkpath() also succeeds when the folder is already there.
    if (!QDir().mkpath(folder))
        return fail(QString("cannot make the folder %1").arg(folder));
    QString why;
    {
        // The handle lives only in this block, so it is gone before close() may remove the
        // connection below.
        QSqlDatabase db = addConnection();
        opened = prepare(db, &why);
    }
    if (opened)
        return true;
    // Removing the failed connection lets the next open() add one again under the same name.
    close();
    return fail(why);
}

// WAL: a reader never waits for the writer, and a commit is one append.
// SQLite answers "locked" at once, without its busy handler, while another
// connection is creating the same new file, so the switch is retried.
bool RecordStore::switchToWriteAheadLog(QSqlQuery &query)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (query.exec("PRAGMA journal_mode=WAL") && query.next())
            return query.value(0).toString().compare("wal", Qt::CaseInsensitive) == 0;
        // Only SQLITE_BUSY is retried, every 10 ms, until 5000 ms have passed, which is about 500
        // tries; any other error fails at once.
        if (query.lastError().nativeErrorCode() != SqliteBusy || waited.elapsed() >= BusyTimeoutMs)
            return false;
        QThread::msleep(WalRetryMs);
    }
}

// The handle `db` must be gone before the connection is removed, so open()
// keeps it in a scope of its own.
bool RecordStore::prepare(QSqlDatabase &db, QString *why)
{
    if (!db.isValid()) {
        *why = "the Qt SQLite driver (QSQLITE) is not installed";
        return false;
    }
    db.setDatabaseName(databasePath);
    // With a busy timeout the driver waits for another writer instead of failing at once.
    db.setConnectOptions(QString("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
    if (!db.open()) {
        *why = "cannot open: " + db.lastError().text();
        return false;
    }
    QSqlQuery query(db);
    if (!switchToWriteAheadLog(query)) {
        *why = "cannot switch to write-ahead logging: " + query.lastError().text();
        return false;
    }
    // A production record must survive a power cut once committed.
    query.exec("PRAGMA synchronous=FULL");
    // Migration runs on every open, so a file an older schema left is brought up to date before
    // any read or write.
    return RecordSchema::migrate(db, RecordSchema::Dialect::Sqlite, why);
}

void RecordStore::close()
{
    // Cleared first, so a store whose connection was never added also reads as closed.
    opened = false;
    if (!QSqlDatabase::contains(connectionName))
        return;
    const std::lock_guard<std::mutex> guard(sqlSetupLock());
    {
        // The `false` fetches the handle without opening it; it is dropped before removeDatabase()
        // so the connection is not still in use when removed.
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

int RecordStore::schemaVersion()
{
    // Does not open the file; a closed store answers -1.
    if (!opened)
        return -1;
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    QString why;
    return RecordSchema::version(db, &why);
}

bool RecordStore::add(const JobRecord &record)
{
    if (!open())
        return false;
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.transaction())
        return fail("cannot start a transaction: " + db.lastError().text());
    QSqlQuery query(db);
    query.prepare(
        QString("INSERT INTO job_records (%1) VALUES (%2)").arg(RecordRow::columns(), RecordRow::placeholders()));
    for (const QVariant &value : RecordRow::values(record))
        query.addBindValue(value);
    if (!query.exec()) {
        const QString reason = "record not written: " + query.lastError().text();
        // Rolled back before reporting, so no transaction is left open for the next call on this
        // connection.
        db.rollback();
        return fail(reason);
    }
    if (!db.commit()) {
        const QString reason = "record not committed: " + db.lastError().text();
        db.rollback();
        return fail(reason);
    }
    return true;
}

bool RecordStore::find(const RecordFilter &filter, QVector<JobRecord> *records)
{
    if (!open())
        return false;
    QStringList conditions;
    QVariantList values;
    if (filter.since.isValid()) {
        // The values are compared as text, so this orders by time only as far as timeText() writes
        // times that sort that way.
        conditions << "started_utc >= ?";
        values << JobRecord::timeText(filter.since);
    }
    // Empty filter fields add no condition, so an empty filter matches every record.
    const auto equal = [&](const char *column, const QString &value) {
        if (value.isEmpty())
            return;
        conditions << QString("%1 = ?").arg(column);
        values << value;
    };
    equal("job_kind", filter.kind);
    equal("result", filter.result);
    // The filter's hash is lower-cased before the comparison, so it matches stored hashes only in
    // lower case.
    equal("image_sha256", filter.imageSha256.toLower());
    QString sql = QString("SELECT %1 FROM job_records").arg(RecordRow::columns());
    if (!conditions.isEmpty())
        sql += " WHERE " + conditions.join(" AND ");
    // id breaks ties between records that started at the same time, so equal times come back in a
    // fixed order.
    sql += " ORDER BY started_utc DESC, id";
    // A limit of zero or less means no limit.
    if (filter.limit > 0)
        sql += QString(" LIMIT %1").arg(filter.limit);
    QSqlQuery query(QSqlDatabase::database(connectionName, false));
    query.setForwardOnly(true);
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        return fail("query failed: " + query.lastError().text());
    // Cleared only after the query ran, so on a failure the caller's vector keeps what it held.
    records->clear();
    while (query.next())
        records->append(RecordRow::fromQuery(query));
    return true;
}

bool RecordStore::unsent(int limit, QVector<JobRecord> *records)
{
    if (!open())
        return false;
    QSqlQuery query(QSqlDatabase::database(connectionName, false));
    query.setForwardOnly(true);
    // Oldest first, so the sender sends in the order the records were made; `limit` bounds one
    // batch.
    query.prepare(QString("SELECT %1 FROM job_records WHERE sent_utc IS NULL ORDER BY started_utc, id LIMIT %2")
                      .arg(RecordRow::columns())
                      .arg(limit));
    if (!query.exec())
        return fail("query failed: " + query.lastError().text());
    records->clear();
    while (query.next())
        records->append(RecordRow::fromQuery(query));
    return true;
}

bool RecordStore::markSent(const QStringList &ids, const QDateTime &when)
{
    if (!open())
        return false;
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.transaction())
        return fail("cannot start a transaction: " + db.lastError().text());
    QSqlQuery query(db);
    // `sent_utc IS NULL` keeps the first send time when a record is marked twice; an unknown id
    // changes nothing and is not an error.
    query.prepare("UPDATE job_records SET sent_utc = ? WHERE id = ? AND sent_utc IS NULL");
    for (const QString &id : ids) {
        // Bindings are added again for each exec, in the order of the placeholders.
        query.addBindValue(JobRecord::timeText(when));
        query.addBindValue(id);
        if (!query.exec()) {
            const QString reason = "record not marked as sent: " + query.lastError().text();
            // Any failed id rolls back the whole batch, so either all ids are marked or none.
            db.rollback();
            return fail(reason);
        }
    }
    if (!db.commit()) {
        const QString reason = "records not marked as sent: " + db.lastError().text();
        db.rollback();
        return fail(reason);
    }
    return true;
}

int RecordStore::unsentCount()
{
    // A file that cannot be opened also gives -1.
    if (!open())
        return -1;
    QSqlQuery query(QSqlDatabase::database(connectionName, false));
    if (!query.exec("SELECT COUNT(*) FROM job_records WHERE sent_utc IS NULL") || !query.next()) {
        fail("query failed: " + query.lastError().text());
        return -1;
    }
    return query.value(0).toInt();
}

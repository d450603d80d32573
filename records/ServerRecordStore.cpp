// SPDX-License-Identifier: Apache-2.0
#include "ServerRecordStore.h"

#include "RecordRow.h"
#include "RecordSchema.h"
#include "RecordServerAddress.h"
#include "SqlSetupLock.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>

namespace {
// A counter and name prefix of its own, so these names never meet those of RecordStore.
std::atomic<int> connectionCounter{0};
} // namespace

ServerRecordStore::ServerRecordStore(const QString &serverUrl)
    : url(serverUrl), connectionName(QString("tarnlink-records-server-%1").arg(connectionCounter.fetch_add(1)))
{
    RecordServerAddress address;
    QString why;
    // The URL is parsed once for display; an unparsable one is named only generically, so an error
    // message never repeats its raw text.
    shownAddress = RecordServerAddress::parse(url, &address, &why) ? address.display() : QString("the records server");
}

ServerRecordStore::~ServerRecordStore()
{
    close();
}

bool ServerRecordStore::fail(const QString &what)
{
    // libpq's messages run over several lines; a log line and a warning are one.
    error = QString("%1: %2").arg(shownAddress, what.simplified());
    return false;
}

QSqlDatabase ServerRecordStore::addConnection()
{
    const std::lock_guard<std::mutex> guard(sqlSetupLock());
    return QSqlDatabase::addDatabase("QPSQL", connectionName);
}

bool ServerRecordStore::open()
{
    if (opened)
        return true;
    QString why;
    {
        QSqlDatabase db = addConnection();
        opened = prepare(db, &why);
    }
    if (opened)
        return true;
    close();
    return fail(why);
}

bool ServerRecordStore::prepare(QSqlDatabase &db, QString *why)
{
    if (!db.isValid()) {
        *why = "the Qt PostgreSQL driver (QPSQL) is not installed";
        return false;
    }
    RecordServerAddress address;
    // The address is parsed again at each connect, so a bad URL fails open() with the parser's
    // reason.
    if (!RecordServerAddress::parse(url, &address, why))
        return false;
    // Everything goes in the options, quoted once; no password field, so
    // libpq looks in the password file.
    db.setConnectOptions(address.connectOptions());
    if (!db.open()) {
        *why = "cannot connect: " + db.lastError().text().trimmed();
        return false;
    }
    return RecordSchema::migrate(db, RecordSchema::Dialect::Postgres, why);
}

void ServerRecordStore::close()
{
    opened = false;
    if (!QSqlDatabase::contains(connectionName))
        return;
    const std::lock_guard<std::mutex> guard(sqlSetupLock());
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

int ServerRecordStore::schemaVersion()
{
    if (!opened)
        return -1;
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    QString why;
    return RecordSchema::version(db, &why);
}

bool ServerRecordStore::send(const QVector<JobRecord> &records, const QDateTime &when, int *added)
{
    *added = 0;
    if (!open())
        return false;
    QString why;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        QSqlQuery query(db);
        // The transaction is run as plain statements on the same query object as the inserts.
        bool ok = query.exec("BEGIN");
        if (!ok)
            why = "cannot start a transaction: " + query.lastError().text();
        // The id is the key: a record sent twice stays one row.
        ok = ok
             && query.prepare(
                 QString("INSERT INTO job_records (%1, sent_utc) VALUES (%2, ?) ON CONFLICT (id) DO NOTHING")
                     .arg(RecordRow::columns(), RecordRow::placeholders()));
        // The first record that fails ends the loop, and ok stays false, so COMMIT is skipped.
        for (int i = 0; ok && i < records.size(); ++i) {
            for (const QVariant &value : RecordRow::values(records[i]))
                query.addBindValue(value);
            // sent_utc is bound last, matching its place after the other columns in the statement.
            query.addBindValue(JobRecord::timeText(when));
            ok = query.exec();
            if (ok)
                *added += query.numRowsAffected() > 0 ? 1 : 0;
            else
                why = QString("record %1 not sent: %2").arg(records[i].id, query.lastError().text().trimmed());
        }
        // The statement's result is released before the same query object runs COMMIT.
        query.finish();
        if (ok && !query.exec("COMMIT")) {
            why = "records not committed: " + query.lastError().text().trimmed();
            ok = false;
        }
        if (ok)
            return true;
        // ROLLBACK is tried only while the connection is still open.
        if (db.isOpen())
            query.exec("ROLLBACK");
    }
    *added = 0;
    // The connection may be broken; a fresh one is made for the next try.
    close();
    return fail(why);
}

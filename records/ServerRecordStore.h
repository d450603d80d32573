// SPDX-License-Identifier: Apache-2.0
#ifndef SERVERRECORDSTORE_H
#define SERVERRECORDSTORE_H

#include "JobRecord.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

// The records table on a PostgreSQL server, through Qt's PostgreSQL driver
// (QPSQL): the same columns and schema steps as the local file. No
// password is ever given to the driver, so libpq reads it from the
// password file or the service file. Like RecordStore, a store is used on
// the thread that made it.
class ServerRecordStore
{
public:
    explicit ServerRecordStore(const QString &serverUrl);
    ~ServerRecordStore();
    ServerRecordStore(const ServerRecordStore &) = delete;
    ServerRecordStore &operator=(const ServerRecordStore &) = delete;

    // Connects and brings the schema up to date.
    bool open();
    bool isOpen() const { return opened; }
    void close();
    // What went wrong last, naming the server (never its password).
    QString lastError() const { return error; }
    int schemaVersion();

    // All of `records` in one transaction, sent_utc set to `when`; a record
    // the server has already is left as it is. `added` counts the new ones.
    // On failure nothing was written and the connection is closed, so the
    // next call connects afresh.
    bool send(const QVector<JobRecord> &records, const QDateTime &when, int *added);

private:
    QSqlDatabase addConnection();
    bool fail(const QString &what);
    bool prepare(QSqlDatabase &db, QString *why);

    QString url;
    QString shownAddress;
    QString connectionName;
    bool opened = false;
    QString error;
};

#endif // SERVERRECORDSTORE_H

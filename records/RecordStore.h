// SPDX-License-Identifier: Apache-2.0
#ifndef RECORDSTORE_H
#define RECORDSTORE_H

#include "JobRecord.h"
#include "RecordFilter.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVector>

// The records database: an SQLite file through Qt SQL, write-ahead logging,
// one short transaction per record, the schema brought up to date on open.
// A Qt SQL connection belongs to the thread that made it, so a store is
// opened, used and destroyed on one thread; each store has a connection
// name of its own, so any number of stores (and threads) can be open at once.
class RecordStore
{
public:
    explicit RecordStore(const QString &path);
    ~RecordStore();
    RecordStore(const RecordStore &) = delete;
    RecordStore &operator=(const RecordStore &) = delete;

    // "Tarnlink/records.sqlite" in the user's data folder, one file for
    // the window and the command-line tool.
    static QString defaultPath();

    // Creates the file and its folder when missing, migrates the schema.
    bool open();
    bool isOpen() const { return opened; }
    void close();
    QString path() const { return databasePath; }
    // What went wrong last, naming the file.
    QString lastError() const { return error; }
    int schemaVersion();

    // One transaction; false (and lastError) when the record did not commit.
    bool add(const JobRecord &record);
    // Newest first.
    bool find(const RecordFilter &filter, QVector<JobRecord> *records);

    // The spool of a server: records whose sent_utc is still NULL, oldest
    // first, at most `limit`.
    bool unsent(int limit, QVector<JobRecord> *records);
    // Sets sent_utc of the records `ids` to `when`, in one transaction.
    bool markSent(const QStringList &ids, const QDateTime &when);
    // -1 when the file cannot be read.
    int unsentCount();

private:
    QSqlDatabase addConnection();
    bool fail(const QString &what);
    bool prepare(QSqlDatabase &db, QString *why);
    static bool switchToWriteAheadLog(QSqlQuery &query);

    QString databasePath;
    QString connectionName;
    bool opened = false;
    QString error;
};

#endif // RECORDSTORE_H

// SPDX-License-Identifier: Apache-2.0
#ifndef RECORDDESTINATION_H
#define RECORDDESTINATION_H

#include <QString>

// Where job records go. Every record is committed to the local SQLite file
// first; with a server set, that file is also the spool from which the
// records are sent to the PostgreSQL server, each exactly once, whenever
// the server can be reached.
struct RecordDestination
{
    QString localPath; // SQLite file; the spool when serverUrl is set
    QString serverUrl; // postgresql://user@host:port/dbname...; empty: local only

    // A PostgreSQL URL ("postgresql://..." or "postgres://...") gives a
    // server with the default local file as its spool; an empty text the
    // default local file; anything else is the path of a local file.
    static RecordDestination fromText(const QString &text);
    // The user's data folder's records file, no server.
    static RecordDestination localDefault();

    bool hasServer() const { return !serverUrl.isEmpty(); }
    // False with a readable reason (an unusable URL, a password in it, no
    // local file); the reason never shows a password.
    bool validate(QString *error) const;
    // One line for people: the local file, or the server and its spool.
    // Never a password, even of an address that validate() refuses.
    QString describe() const;
    // The server's address as it may be shown; empty without a server.
    QString serverDisplay() const;

    bool operator==(const RecordDestination &other) const
    {
        return localPath == other.localPath && serverUrl == other.serverUrl;
    }
    bool operator!=(const RecordDestination &other) const { return !(*this == other); }
};

#endif // RECORDDESTINATION_H

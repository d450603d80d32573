// SPDX-License-Identifier: Apache-2.0
#ifndef RECORDSERVERADDRESS_H
#define RECORDSERVERADDRESS_H

#include <QPair>
#include <QString>
#include <QVector>

// A PostgreSQL server address as its clients write it,
// postgresql://user@host:port/dbname?key=value&... ("postgres://" too;
// ?host=/socket/dir for a Unix socket, ?service=NAME for an entry of the
// service file), taken apart for Qt's PostgreSQL driver. A password in the
// address is refused: libpq finds it in the password file (PGPASSFILE or
// ~/.pgpass) or through the service file, so it is never in a setting, a
// command line or a log.
class RecordServerAddress
{
public:
    QString host; // name, address or socket folder; empty: libpq's default
    int port = -1;
    QString user;
    QString database;
    // The other libpq keywords of the query, in their order.
    QVector<QPair<QString, QString>> options;

    // "postgresql://" or "postgres://" at the start, any case.
    static bool isServerUrl(const QString &text);
    // False with a readable reason; the reason never holds a password.
    static bool parse(const QString &url, RecordServerAddress *address, QString *error);

    // The address again, as it may be shown: never a password.
    QString display() const;
    // The keywords the driver does not take as fields, "key='value'" joined
    // by ';' as QSqlDatabase::setConnectOptions() wants them; a short
    // connect timeout is added when the address gives none.
    QString connectOptions() const;
    QString option(const QString &key) const;

private:
    bool take(const QString &key, const QString &value, QString *error);
};

#endif // RECORDSERVERADDRESS_H

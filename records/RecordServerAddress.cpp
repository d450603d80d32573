// SPDX-License-Identifier: Apache-2.0
#include "RecordServerAddress.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

namespace {
// A server that does not answer must not hold a job run's end for long.
const char *const DefaultConnectTimeoutSeconds = "5";

QString tr(const char *text)
{
    return QCoreApplication::translate("RecordServerAddress", text);
}

// libpq's quoting of a keyword's value.
QString quoted(QString value)
{
    // Backslashes are doubled before quotes are escaped, so the backslash added in front of a
    // quote is not doubled again: a'b\c becomes a'b\\c, then a\'b\\c, then 'a\'b\\c'.
    value.replace('\\', "\\\\").replace('\'', "\\'");
    return '\'' + value + '\'';
}

QString passwordRefusal()
{
    return tr("a records server address must not carry a password: PostgreSQL clients read it from the "
              "password file, one line host:port:database:user:password in ~/.pgpass (mode 0600) or in the "
              "file PGPASSFILE names, or from a service file entry (?service=NAME, ~/.pg_service.conf or "
              "PGSERVICEFILE); write the address without the password");
}
} // namespace

bool RecordServerAddress::isServerUrl(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.startsWith("postgresql://", Qt::CaseInsensitive)
           || trimmed.startsWith("postgres://", Qt::CaseInsensitive);
}

bool RecordServerAddress::take(const QString &key, const QString &value, QString *error)
{
    static const QRegularExpression keyword("^[a-z_]+$");
    // A password in the query is refused with the same message as one in the user part, so no
    // spelling of the address gets a password through.
    if (key == "password") {
        *error = passwordRefusal();
        return false;
    }
    // Only lower-case letters and underscores pass, so a key cannot carry '=', quotes or spaces
    // into the joined option string, where keys go unquoted.
    if (!keyword.match(key).hasMatch()) {
        *error = tr("\"%1\" is not a PostgreSQL connection keyword").arg(key);
        return false;
    }
    // Qt's driver turns every ';' of its options into a separator.
    if (value.contains(';')) {
        *error = tr("the value of %1 must not contain ';'").arg(key);
        return false;
    }
    // Query items are taken after the address's own parts, so ?host=/folder or ?port=... replaces
    // the host or port written before the path.
    if (key == "host") {
        host = value;
    } else if (key == "port") {
        bool ok = false;
        // "0", "65536" and "54x" all fail here; an absent port stays -1 and is left out of the
        // options.
        port = value.toInt(&ok);
        if (!ok || port <= 0 || port > 65535) {
            *error = tr("port %1 is not a port number").arg(value);
            return false;
        }
    } else if (key == "user") {
        user = value;
    } else if (key == "dbname") {
        database = value;
    } else {
        // Kept in the order given, duplicates included; option() finds the first of a key.
        options.append({key, value});
    }
    return true;
}

bool RecordServerAddress::parse(const QString &url, RecordServerAddress *address, QString *error)
{
    *address = RecordServerAddress();
    if (!isServerUrl(url)) {
        *error = tr("a records server address starts with postgresql:// or postgres://");
        return false;
    }
    // In strict mode bad characters make the URL invalid instead of being silently repaired.
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    // QUrl's own message repeats the whole text, password and all.
    if (!parsed.isValid() || !parsed.fragment().isEmpty()) {
        *error = tr("not a usable PostgreSQL address (postgresql://user@host:port/dbname, one host; "
                    "a socket folder goes in ?host=/folder)");
        return false;
    }
    if (!parsed.password().isEmpty()) {
        *error = passwordRefusal();
        return false;
    }
    address->user = parsed.userName(QUrl::FullyDecoded);
    address->host = parsed.host(QUrl::FullyDecoded);
    // -1 when the address names no port, the same as the field's default.
    address->port = parsed.port(-1);
    const QString path = parsed.path(QUrl::FullyDecoded);
    // The leading '/' is dropped: "/jobs" gives "jobs", and an empty path gives an empty name,
    // which connectOptions() then leaves out.
    address->database = path.mid(1);
    if (address->database.contains('/')) {
        *error = tr("the database name is the address's last part and has no '/'");
        return false;
    }
    // Items are checked in order, and the first refused one ends the parse with its reason.
    for (const auto &item : QUrlQuery(parsed).queryItems(QUrl::FullyDecoded)) {
        if (!address->take(item.first, item.second, error))
            return false;
    }
    return true;
}

QString RecordServerAddress::option(const QString &key) const
{
    for (const auto &option : options) {
        if (option.first == key)
            return option.second;
    }
    return QString();
}

QString RecordServerAddress::display() const
{
    QString text = "postgresql://";
    if (!user.isEmpty())
        text += QString::fromUtf8(QUrl::toPercentEncoding(user)) + '@';
    const bool socketFolder = host.startsWith('/');
    if (!socketFolder)
        text += host.contains(':') ? '[' + host + ']' : host;
    if (port > 0)
        text += ':' + QString::number(port);
    if (!database.isEmpty())
        text += '/' + QString::fromUtf8(QUrl::toPercentEncoding(database));
    QStringList query;
    if (socketFolder)
        query << "host=" + host;
    // Option values are shown as they were decoded, without percent-encoding.
    for (const auto &option : options)
        query << option.first + '=' + option.second;
    if (!query.isEmpty())
        text += '?' + query.join('&');
    return text;
}

QString RecordServerAddress::connectOptions() const
{
    QStringList parts;
    if (!host.isEmpty())
        parts << "host=" + quoted(host);
    if (port > 0)
        parts << "port=" + quoted(QString::number(port));
    if (!user.isEmpty())
        parts << "user=" + quoted(user);
    if (!database.isEmpty())
        parts << "dbname=" + quoted(database);
    // Keys were checked by take() and need no quoting; only values are quoted.
    for (const auto &option : options)
        parts << option.first + '=' + quoted(option.second);
    // A connect_timeout from the address wins; otherwise host db1 and port 5432 give
    // host='db1';port='5432';connect_timeout=5.
    if (option("connect_timeout").isEmpty())
        parts << QString("connect_timeout=%1").arg(DefaultConnectTimeoutSeconds);
    // The ';' separator is why take() refuses values that contain one.
    return parts.join(';');
}

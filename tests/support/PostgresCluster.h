// SPDX-License-Identifier: Apache-2.0
#ifndef POSTGRESCLUSTER_H
#define POSTGRESCLUSTER_H

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A throw-away PostgreSQL server from Debian's package: initdb in a
// temporary folder, listening on a Unix socket in that folder only (no TCP),
// with a random port number naming the socket. Password authentication
// (scram-sha-256) everywhere; the passwords are in a password file of the
// fixture's own, which the tests hand to the program through PGPASSFILE.
// PostgreSQL refuses to run as root: run as root, the fixture runs the
// server as the unprivileged "postgres" user and gives it the folder.
class PostgresCluster
{
public:
    // Durable: fsync as a real server does (benchmarks); else off, which
    // only matters for a power cut, and tests are quicker under load.
    enum class Durability { Durable, Fast };

    explicit PostgresCluster(Durability durability = Durability::Fast);
    // Stops the server.
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster &) = delete;
    PostgresCluster &operator=(const PostgresCluster &) = delete;

    // The folder of initdb, pg_ctl and postgres; empty when none is installed.
    static QString binDir();

    // First call: initdb, start, a login role and a database it owns.
    // Later calls start the same cluster again. False with the reason.
    bool start(QString *error);
    bool stop(QString *error);

    QString socketDir() const { return runDir; }
    int port() const { return portNumber; }
    QString user() const;
    QString database() const;
    // postgresql://user@/database?host=socket-folder&port=N, no password.
    QString url() const;
    // The password file (mode 0600) with the role's password.
    QString passwordFile() const { return passFile; }

    // Runs `sql` as the role, through the Qt driver and the password file
    // (PGPASSFILE is set for this process while the fixture lives).
    bool exec(const QString &sql, QString *error);
    // The first column of each row of `sql`; an error is one row "ERROR: ...".
    QStringList column(const QString &sql);

private:
    bool initialise(QString *error);
    bool run(const QString &program, const QStringList &arguments, QString *error);
    bool giveToServerUser(const QString &path, QString *error);
    bool execAs(const QString &role, const QString &databaseName, const QStringList &statements, QString *error);

    Durability durability;
    QTemporaryDir base;    // the server's: data, socket, log
    QTemporaryDir passDir; // the test's: the password file
    QString dataDir;
    QString runDir;
    QString passFile;
    QString logFile;
    QString adminPassword;
    QString rolePassword;
    int portNumber = 0;
    bool initialised = false;
    bool running = false;
    QByteArray previousPassFile;
    bool hadPassFile = false;
};

#endif // POSTGRESCLUSTER_H

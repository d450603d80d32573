// SPDX-License-Identifier: Apache-2.0
#include "PostgresCluster.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Three minutes per initdb or pg_ctl run, more than pg_ctl's own ServerWaitSeconds, so pg_ctl
// reports its timeout before being killed.
constexpr int CommandTimeoutMs = 180000;
constexpr int ServerWaitSeconds = 120;
const char *const RoleName = "tarnlink";
const char *const AdminName = "tarnlink_admin";
const char *const DatabaseName = "records";
const char *const ServerUser = "postgres";
// Shared by every fixture in the process: Qt keeps SQL connections in one registry by name, so
// each connection gets its own number.
std::atomic<int> connectionCounter{0};

QString randomPassword()
{
    QString text;
    // Each of the 24 characters is one base-36 digit, 0-9 or a-z, so the password needs no quoting
    // in the pgpass line or in CREATE ROLE.
    for (int i = 0; i < 24; ++i)
        text += QString::number(QRandomGenerator::global()->bounded(36), 36);
    return text;
}

bool writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QFile file(path);
    // A short write fails too; the message names the file and QFile's reason.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        *error = path + ": " + file.errorString();
        return false;
    }
    // Owner read and write only: libpq ignores a password file that group or others can read.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return true;
}
} // namespace

// The port is drawn from 20000 to 59999; with no TCP listener it only names the socket file, e.g.
// .s.PGSQL.41234 in runDir.
PostgresCluster::PostgresCluster(Durability durability)
    : durability(durability), dataDir(base.filePath("data")), runDir(base.filePath("run")),
      passFile(passDir.filePath("pgpass")), logFile(base.filePath("server.log")), adminPassword(randomPassword()),
      rolePassword(randomPassword()), portNumber(int(QRandomGenerator::global()->bounded(20000, 60000)))
{
    // Whether the variable existed is kept apart from its value, so the destructor can tell unset
    // from empty.
    hadPassFile = qEnvironmentVariableIsSet("PGPASSFILE");
    previousPassFile = qgetenv("PGPASSFILE");
    qputenv("PGPASSFILE", passFile.toLocal8Bit());
}

PostgresCluster::~PostgresCluster()
{
    QString error;
    // Any stop error is dropped; a destructor has nowhere to report it.
    if (running)
        stop(&error);
    if (hadPassFile)
        qputenv("PGPASSFILE", previousPassFile);
    else
        qunsetenv("PGPASSFILE");
}

QString PostgresCluster::binDir()
{
    QProcess config;
    // pg_config is tried first; its answer is used only when it finishes within 30 seconds, exits
    // 0 and names a folder with an executable initdb.
    config.start("pg_config", {"--bindir"});
    if (config.waitForFinished(30000) && config.exitCode() == 0) {
        const QString dir = QString::fromLocal8Bit(config.readAllStandardOutput()).trimmed();
        if (QFileInfo(dir + "/initdb").isExecutable())
            return dir;
    }
    // Debian keeps each major version's server programs apart; the newest wins.
    QStringList versions = QDir("/usr/lib/postgresql").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Sorted by numeric value, descending, so "16" comes before "9", which a text sort would
    // reverse.
    std::sort(versions.begin(), versions.end(),
              [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
    for (const QString &version : versions) {
        const QString dir = "/usr/lib/postgresql/" + version + "/bin";
        if (QFileInfo(dir + "/initdb").isExecutable())
            return dir;
    }
    return QString();
}

QString PostgresCluster::user() const
{
    return RoleName;
}

QString PostgresCluster::database() const
{
    return DatabaseName;
}

QString PostgresCluster::url() const
{
    // The first arg fills %1 to %3 and the second %4; a host starting with a slash is read by
    // libpq as a socket folder.
    return QString("postgresql://%1@/%2?host=%3&port=%4").arg(RoleName, DatabaseName, runDir).arg(portNumber);
}

bool PostgresCluster::giveToServerUser(const QString &path, QString *error)
{
    // Not root: the server runs as the current user, who already owns the folders.
    if (geteuid() != 0)
        return true;
    const passwd *account = getpwnam(ServerUser);
    if (!account) {
        *error = "running as root, and there is no \"postgres\" user to run the server";
        return false;
    }
    // Ownership goes to the postgres account's user and primary group.
    if (::chown(QFile::encodeName(path).constData(), account->pw_uid, account->pw_gid) != 0) {
        *error = "cannot give " + path + " to postgres: " + QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    return true;
}

bool PostgresCluster::run(const QString &program, const QStringList &arguments, QString *error)
{
    const QString path = binDir() + '/' + program;
    QProcess process;
    process.setWorkingDirectory(base.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    // As root, runuser starts the program as postgres; "--" ends runuser's own options so the
    // program's flags pass through.
    if (geteuid() == 0)
        process.start("runuser", QStringList{"-u", ServerUser, "--", path} + arguments);
    else
        process.start(path, arguments);
    const bool finished = process.waitForFinished(CommandTimeoutMs);
    if (finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return true;
    if (!finished)
        process.kill();
    QFile log(logFile);
    // The last 2000 bytes of the server log join the message; if the log cannot be opened, that
    // part is empty.
    log.open(QIODevice::ReadOnly);
    *error = QString("%1 %2 failed: %3 %4")
                 .arg(program, arguments.join(' '), QString::fromLocal8Bit(process.readAll()),
                      QString::fromLocal8Bit(log.readAll().right(2000)));
    return false;
}

bool PostgresCluster::initialise(QString *error)
{
    if (binDir().isEmpty()) {
        *error = "no PostgreSQL server programs (initdb) installed";
        return false;
    }
    if (!base.isValid() || !passDir.isValid() || !QDir().mkpath(runDir)) {
        *error = "no temporary folder";
        return false;
    }
    const QString adminPasswordFile = base.filePath("admin-password");
    // pgpass format host:port:database:user:password, with host and database wildcarded: one line
    // for the admin, one for the role, e.g. "*:41234:*:tarnlink_admin:..." .
    const QByteArray passLines = QString("*:%1:*:%2:%3\n*:%1:*:%4:%5\n")
                                     .arg(portNumber)
                                     .arg(AdminName, adminPassword, RoleName, rolePassword)
                                     .toUtf8();
    // The admin password is also written alone to a file, for initdb's --pwfile.
    if (!writeFile(adminPasswordFile, adminPassword.toUtf8() + '\n', error) || !writeFile(passFile, passLines, error))
        return false;
    // The base folder first so the server user can enter it; passDir stays the test's.
    for (const QString &path : {base.path(), runDir, adminPasswordFile}) {
        if (!giveToServerUser(path, error))
            return false;
    }
    // C locale and UTF8 keep the cluster the same on any machine; --no-sync skips flushing the new
    // data folder.
    return run("initdb",
               {"-D", dataDir, "-U", AdminName, "--pwfile", adminPasswordFile, "--auth", "scram-sha-256", "-E", "UTF8",
                "--locale", "C", "--no-sync"},
               error);
}

bool PostgresCluster::start(QString *error)
{
    if (running)
        return true;
    // initdb runs only until a start succeeds; after a stop, start reuses the data folder.
    if (!initialised && !initialise(error))
        return false;
    QString options =
        QString("-c listen_addresses='' -c unix_socket_directories='%1' -c port=%2").arg(runDir).arg(portNumber);
    if (durability == Durability::Fast)
        options += " -c fsync=off -c full_page_writes=off";
    if (!run("pg_ctl",
             {"-D", dataDir, "-l", logFile, "-w", "-t", QString::number(ServerWaitSeconds), "-o", options, "start"},
             error))
        return false;
    running = true;
    // After a restart the role and database exist already, so they are made only on the first
    // start.
    if (initialised)
        return true;
    initialised = true;
    // Connects as the admin to the postgres database, authenticating through the admin's pgpass
    // line.
    return execAs(AdminName, "postgres",
                  {QString("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(RoleName, rolePassword),
                   QString("CREATE DATABASE %1 OWNER %2").arg(DatabaseName, RoleName)},
                  error);
}

bool PostgresCluster::stop(QString *error)
{
    if (!running)
        return true;
    // Cleared before pg_ctl runs, so the destructor does not try to stop again after a failed
    // stop.
    running = false;
    return run("pg_ctl", {"-D", dataDir, "-m", "fast", "-w", "-t", QString::number(ServerWaitSeconds), "stop"}, error);
}

bool PostgresCluster::execAs(const QString &role, const QString &databaseName, const QStringList &statements,
                             QString *error)
{
    // fetch_add gives each call its own connection name: postgres-cluster-0, then -1, and so on.
    const QString name = QString("postgres-cluster-%1").arg(connectionCounter.fetch_add(1));
    bool ok = true;
    {
        // db and query live in this scope so they are gone before removeDatabase, which would
        // otherwise find the connection still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", name);
        db.setConnectOptions(
            QString("host=%1;port=%2;user=%3;dbname=%4").arg(runDir).arg(portNumber).arg(role, databaseName));
        ok = db.open();
        if (!ok)
            *error = "cannot connect as " + role + ": " + db.lastError().text();
        QSqlQuery query(db);
        for (const QString &statement : statements) {
            // After the first failure the remaining statements are skipped and error keeps that
            // failure.
            if (ok && !query.exec(statement)) {
                *error = statement + ": " + query.lastError().text();
                ok = false;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool PostgresCluster::exec(const QString &sql, QString *error)
{
    return execAs(RoleName, DatabaseName, {sql}, error);
}

QStringList PostgresCluster::column(const QString &sql)
{
    const QString name = QString("postgres-cluster-%1").arg(connectionCounter.fetch_add(1));
    QStringList values;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", name);
        db.setConnectOptions(
            QString("host=%1;port=%2;user=%3;dbname=%4").arg(runDir).arg(portNumber).arg(RoleName, DatabaseName));
        QSqlQuery query(db);
        if (!db.open())
            values << "ERROR: " + db.lastError().text();
        else if (!query.exec(sql))
            values << "ERROR: " + query.lastError().text();
        // After a failed open or exec the query is not active, so the list holds only the ERROR
        // row.
        while (query.isActive() && query.next())
            values << query.value(0).toString();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return values;
}

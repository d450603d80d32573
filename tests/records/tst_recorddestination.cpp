// SPDX-License-Identifier: Apache-2.0
// Where records go, from the text a user gives: a PostgreSQL URL names a
// server (with the default local file as its spool), anything else a local
// file; what the driver is handed; and that no form ever shows a password.
#include "records/RecordDestination.h"
#include "records/RecordServerAddress.h"
#include "records/RecordStore.h"

#include <QtTest>

class TestRecordDestination : public QObject
{
    Q_OBJECT

private slots:
    void fromText_data();
    void fromText();
    void addresses_data();
    void addresses();
    void refusals_data();
    void refusals();
};

void TestRecordDestination::fromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("localPath");
    QTest::addColumn<QString>("serverUrl");
    const QString fallback = RecordStore::defaultPath();
    QTest::newRow("empty") << "" << fallback << "";
    QTest::newRow("blank") << "  " << fallback << "";
    QTest::newRow("file") << "/srv/line/records.sqlite"
                          << "/srv/line/records.sqlite"
                          << "";
    QTest::newRow("relative file") << "records.sqlite"
                                   << "records.sqlite"
                                   << "";
    QTest::newRow("postgresql") << "postgresql://line@db:5432/records" << fallback
                                << "postgresql://line@db:5432/records";
    QTest::newRow("postgres, any case") << " Postgres://db/records " << fallback << "Postgres://db/records";
    QTest::newRow("not a server scheme") << "mysql://db/records"
                                         << "mysql://db/records"
                                         << "";
}

void TestRecordDestination::fromText()
{
    QFETCH(QString, text);
    QFETCH(QString, localPath);
    QFETCH(QString, serverUrl);
    const RecordDestination destination = RecordDestination::fromText(text);
    QCOMPARE(destination.localPath, localPath);
    QCOMPARE(destination.serverUrl, serverUrl);
    QString error;
    QVERIFY2(destination.validate(&error), qPrintable(error));
    QCOMPARE(destination.describe().contains(localPath), true);
}

void TestRecordDestination::addresses_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("options");
    QTest::newRow("host, port, user, database")
        << "postgresql://line@db.example:5433/records"
        << "postgresql://line@db.example:5433/records"
        << "host='db.example';port='5433';user='line';dbname='records';connect_timeout=5";
    QTest::newRow("socket folder") << "postgres:///records?host=/run/pg&port=6000"
                                   << "postgresql:///records?host=/run/pg&port=6000"
                                   << "host='/run/pg';port='6000';dbname='records';connect_timeout=5";
    QTest::newRow("service file entry") << "postgresql://?service=line3"
                                        << "postgresql:///?service=line3"
                                        << "service='line3';connect_timeout=5";
    QTest::newRow("own timeout and quoting")
        << "postgresql://db/records?connect_timeout=20&application_name=it%27s%20line%203"
        << "postgresql://db/records?connect_timeout=20&application_name=it's line 3"
        << "host='db';dbname='records';connect_timeout='20';application_name='it\\'s line 3'";
    QTest::newRow("IPv6") << "postgresql://[::1]:5432/records"
                          << "postgresql://[::1]:5432/records"
                          << "host='::1';port='5432';dbname='records';connect_timeout=5";
}

void TestRecordDestination::addresses()
{
    QFETCH(QString, url);
    QFETCH(QString, shown);
    QFETCH(QString, options);
    RecordServerAddress address;
    QString error;
    QVERIFY2(RecordServerAddress::parse(url, &address, &error), qPrintable(error));
    QCOMPARE(address.display(), shown);
    QCOMPARE(address.connectOptions(), options);
    const RecordDestination destination{"/tmp/spool.sqlite", url};
    QCOMPARE(destination.describe(), shown + " (kept in /tmp/spool.sqlite until sent)");
}

void TestRecordDestination::refusals_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("message");
    QTest::newRow("password in the address") << "postgresql://line:s3cret-pw@db/records"
                                             << "~/.pgpass";
    QTest::newRow("password keyword") << "postgresql://line@db/records?password=s3cret-pw"
                                      << "~/.pgpass";
    QTest::newRow("two hosts") << "postgresql://line:s3cret-pw@db1:5432,db2:5432/records"
                               << "one host";
    QTest::newRow("unknown keyword form") << "postgresql://db/records?Bad-Key=1"
                                          << "not a PostgreSQL connection keyword";
    QTest::newRow("separator in a value") << "postgresql://db/records?application_name=a;b"
                                          << "must not contain ';'";
    QTest::newRow("port") << "postgresql:///records?host=/run/pg&port=99999"
                          << "not a port number";
    QTest::newRow("database path") << "postgresql://db/records/more"
                                   << "has no '/'";
}

void TestRecordDestination::refusals()
{
    QFETCH(QString, url);
    QFETCH(QString, message);
    const RecordDestination destination{"/tmp/spool.sqlite", url};
    QString error;
    QVERIFY(!destination.validate(&error));
    QVERIFY2(error.contains(message), qPrintable(error));
    for (const QString &shown : {error, destination.describe(), destination.serverDisplay()})
        QVERIFY2(!shown.contains("s3cret-pw"), qPrintable(shown));
    const RecordDestination withoutSpool{QString(), "postgresql://db/records"};
    QVERIFY(!withoutSpool.validate(&error));
    QVERIFY2(error.contains("local file"), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestRecordDestination)
#include "tst_recorddestination.moc"

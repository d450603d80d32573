// SPDX-License-Identifier: Apache-2.0
#include "app/AccessPassword.h"

#include <QtTest>

// Checks AccessPassword digests: the default one matches the access password in any letter case
// and nothing else, new digests get a fresh salt, and a digest spoiled in any colon-separated part
// matches no text.
class TestAccessPassword : public QObject
{
    Q_OBJECT

private slots:
    void defaultDigestTakesTheAccessPassword_data();
    void defaultDigestTakesTheAccessPassword();
    void newDigestsAreSaltedAndCaseFree();
    void malformedDigestsMatchNothing_data();
    void malformedDigestsMatchNothing();
};

void TestAccessPassword::defaultDigestTakesTheAccessPassword_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("matches");
    // Only the exact letters pass, so matching neither trims blanks nor accepts a prefix or a
    // longer text.
    QTest::newRow("upper case") << "QZWRTPLMX" << true;
    QTest::newRow("lower case") << "qzwrtplmx" << true;
    QTest::newRow("mixed case") << "QzWrTpLmX" << true;
    QTest::newRow("one short") << "QZWRTPLM" << false;
    QTest::newRow("one more") << "QZWRTPLMXX" << false;
    QTest::newRow("blank around") << " QZWRTPLMX" << false;
    QTest::newRow("empty") << "" << false;
}

void TestAccessPassword::defaultDigestTakesTheAccessPassword()
{
    QFETCH(QString, typed);
    QFETCH(bool, matches);
    QVERIFY(AccessPassword::isWellFormed(AccessPassword::defaultDigest()));
    // The default digest must not hold the password in clear, in any letter case.
    QVERIFY(!AccessPassword::defaultDigest().contains("QZWRTPLMX", Qt::CaseInsensitive));
    QCOMPARE(AccessPassword::matches(typed, AccessPassword::defaultDigest()), matches);
}

void TestAccessPassword::newDigestsAreSaltedAndCaseFree()
{
    const QString first = AccessPassword::digestFor("Open Sesame");
    const QString second = AccessPassword::digestFor("Open Sesame");
    // The same text gives two different digests, which shows that a new salt is drawn on each
    // call.
    QVERIFY(first != second);
    QVERIFY(!first.contains("Sesame", Qt::CaseInsensitive));
    for (const QString &digest : {first, second}) {
        QVERIFY(AccessPassword::isWellFormed(digest));
        QVERIFY(AccessPassword::matches("OPEN SESAME", digest));
        QVERIFY(AccessPassword::matches("open sesame", digest));
        QVERIFY(!AccessPassword::matches("open sesam", digest));
    }
    // Fixed salt and rounds give a fixed digest.
    QCOMPARE(AccessPassword::digestFor("abc", "salt", 1000), AccessPassword::digestFor("ABC", "salt", 1000));
}

void TestAccessPassword::malformedDigestsMatchNothing_data()
{
    QTest::addColumn<QString>("digest");
    // A fixed salt and 1000 rounds give one valid digest, and each row below spoils one part of it
    // through with(); the row names take part 0 as the scheme, part 1 as the rounds, part 2 as the
    // salt and part 3 as the key.
    const QString good = AccessPassword::digestFor("x", "0123456789abcdef", 1000);
    const QStringList parts = good.split(':');
    auto with = [&](int index, const QString &value) {
        QStringList changed = parts;
        changed[index] = value;
        return changed.join(':');
    };
    QTest::newRow("empty") << QString();
    QTest::newRow("clear text") << "X";
    QTest::newRow("other scheme") << with(0, "pbkdf2-sha1");
    QTest::newRow("rounds not a number") << with(1, "many");
    // 999 is one below the 1000 rounds that the valid digest uses.
    QTest::newRow("too few rounds") << with(1, "999");
    QTest::newRow("too many rounds") << with(1, "100000000");
    QTest::newRow("no salt") << with(2, "");
    QTest::newRow("salt not base64") << with(2, "!!!");
    // 31 bytes of key are base64-encoded like a real key part, so only the key's length is wrong.
    QTest::newRow("short key") << with(3, QString::fromLatin1(QByteArray(31, 'k').toBase64()));
    QTest::newRow("extra part") << good + ":more";
}

void TestAccessPassword::malformedDigestsMatchNothing()
{
    QFETCH(QString, digest);
    QVERIFY(!AccessPassword::isWellFormed(digest));
    // Both a real text and the empty text must fail against every row.
    QVERIFY(!AccessPassword::matches("x", digest));
    QVERIFY(!AccessPassword::matches("", digest));
}

QTEST_MAIN(TestAccessPassword)
#include "tst_accesspassword.moc"

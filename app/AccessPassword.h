// SPDX-License-Identifier: Apache-2.0
#ifndef ACCESSPASSWORD_H
#define ACCESSPASSWORD_H

#include <QByteArray>
#include <QString>

// The password that guards the Full Feature switch, kept only as a salted
// PBKDF2-SHA256 digest ("pbkdf2-sha256:<iterations>:<salt>:<key>", base64).
// Letters are compared case-insensitively: the typed text is upper-cased
// before it is digested, and so is a new password.
class AccessPassword
{
public:
    // Digest of the password every installation starts with.
    static QString defaultDigest();
    // A new digest of `password` with a fresh random salt.
    static QString digestFor(const QString &password);
    static QString digestFor(const QString &password, const QByteArray &salt, int iterations);
    static bool isWellFormed(const QString &digest);
    static bool matches(const QString &typed, const QString &digest);

private:
    static QByteArray deriveKey(const QString &password, const QByteArray &salt, int iterations);
};

#endif // ACCESSPASSWORD_H

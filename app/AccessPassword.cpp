// SPDX-License-Identifier: Apache-2.0
#include "AccessPassword.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace {
// First field of every digest; parse rejects any other scheme.
const char *const Scheme = "pbkdf2-sha256";
// About 0.15 s on a slow machine: a pause a user does not notice, and
// every guess at a stolen settings file pays it too.
constexpr int DefaultIterations = 20000;
// The range of iteration counts parse accepts; a count outside it makes the whole digest
// malformed.
constexpr int MinIterations = 1000;
constexpr int MaxIterations = 10000000;
// Filled as four 32-bit random words in digestFor, so it must stay a multiple of 4.
constexpr int SaltBytes = 16;
// Length of the derived key; a stored key of any other length is rejected by parse.
constexpr int KeyBytes = 32;
const char *const DefaultPasswordDigest =
    "pbkdf2-sha256:20000:L4Q084/C61Tx2uUcJgBviA==:nTeGFQi3ZaUpTcFMqgiTc7qlRHkvKgNpARMek38Cuz0=";

struct Parsed
{
    bool ok = false;
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

// Splits on ':' into exactly four fields: scheme, iteration count, base64 salt and base64 key.
// Base64 has no ':' so the split is unambiguous. Any failure leaves ok false with empty salt and
// key; e.g. a count of 500 fails against MinIterations.
Parsed parse(const QString &digest)
{
    Parsed parsed;
    const QStringList parts = digest.split(':');
    if (parts.size() != 4 || parts.at(0) != QLatin1String(Scheme))
        return parsed;
    bool numberOk = false;
    parsed.iterations = parts.at(1).toInt(&numberOk);
    // With this option a bad character makes decoding give no value instead of being skipped,
    // which the tests on salt and key below catch.
    const auto decode = QByteArray::AbortOnBase64DecodingErrors;
    const auto salt = QByteArray::fromBase64Encoding(parts.at(2).toLatin1(), decode);
    const auto key = QByteArray::fromBase64Encoding(parts.at(3).toLatin1(), decode);
    parsed.ok = numberOk && parsed.iterations >= MinIterations && parsed.iterations <= MaxIterations && salt
                && !(*salt).isEmpty() && key && (*key).size() == KeyBytes;
    if (parsed.ok) {
        parsed.salt = *salt;
        parsed.key = *key;
    }
    return parsed;
}

// Compares without stopping at the first difference.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    // Every byte pair is XORed into diff, so the loop runs the full length wherever the first
    // difference lies.
    for (int i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}
} // namespace

QString AccessPassword::defaultDigest()
{
    return QString::fromLatin1(DefaultPasswordDigest);
}

QByteArray AccessPassword::deriveKey(const QString &password, const QByteArray &salt, int iterations)
{
    // Upper-casing before the UTF-8 encoding makes "abc" and "ABC" derive the same key.
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUpper().toUtf8(), salt, iterations,
                                              KeyBytes);
}

QString AccessPassword::digestFor(const QString &password)
{
    QByteArray salt(SaltBytes, '\0');
    // SaltBytes / 4 = 4 words of 32 bits fill the 16 bytes exactly.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), SaltBytes / 4);
    return digestFor(password, salt, DefaultIterations);
}

QString AccessPassword::digestFor(const QString &password, const QByteArray &salt, int iterations)
{
    // Scheme, iteration count, base64 salt and base64 key joined by ':', the format parse reads
    // back.
    return QString("%1:%2:%3:%4")
        .arg(QLatin1String(Scheme))
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()),
             QString::fromLatin1(deriveKey(password, salt, iterations).toBase64()));
}

bool AccessPassword::isWellFormed(const QString &digest)
{
    return parse(digest).ok;
}

bool AccessPassword::matches(const QString &typed, const QString &digest)
{
    const Parsed parsed = parse(digest);
    // A malformed digest never matches, whatever is typed, and the key is only derived once the
    // digest has parsed.
    return parsed.ok && sameBytes(deriveKey(typed, parsed.salt, parsed.iterations), parsed.key);
}

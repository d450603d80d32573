#ifndef TESTBYTES_H
#define TESTBYTES_H

#include <QByteArray>

#include <cstdint>
#include <vector>

// Byte helpers shared by the tests, so that QCOMPARE prints byte arrays.

inline QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

inline QByteArray toBytes(const std::vector<uint8_t> &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()));
}

inline const uint8_t *asBytes(const QByteArray &bytes)
{
    return reinterpret_cast<const uint8_t *>(bytes.constData());
}

inline uint8_t *asBytes(QByteArray &bytes)
{
    return reinterpret_cast<uint8_t *>(bytes.data());
}

#endif // TESTBYTES_H

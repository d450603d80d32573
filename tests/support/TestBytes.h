// SPDX-License-Identifier: Apache-2.0
#ifndef TESTBYTES_H
#define TESTBYTES_H

// Byte helpers shared by the tests. Byte containers (reports, frames) become
// QByteArray so that QCOMPARE prints them.

#include <QByteArray>

#include <cstdint>
#include <initializer_list>
#include <vector>

template<typename ByteContainer>
QByteArray toBytes(const ByteContainer &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()));
}

// A report (SimReport) from a byte array.
inline std::vector<uint8_t> toReport(const QByteArray &bytes)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

inline const uint8_t *asBytes(const QByteArray &bytes)
{
    return reinterpret_cast<const uint8_t *>(bytes.constData());
}

inline uint8_t *asBytes(QByteArray &bytes)
{
    return reinterpret_cast<uint8_t *>(bytes.data());
}

inline QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray array;
    for (int value : values)
        array.append(char(value));
    return array;
}

#endif // TESTBYTES_H

#ifndef TESTBYTES_H
#define TESTBYTES_H

#include <QByteArray>

#include <cstdint>
#include <initializer_list>

// Byte helpers shared by the tests; byte arrays so that QCOMPARE prints them.

inline QByteArray asBytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int value : values)
        bytes.append(char(value));
    return bytes;
}

// Any container of bytes (a simulated report, a std::vector<uint8_t>).
template <typename Container>
inline QByteArray toBytes(const Container &container)
{
    return QByteArray(reinterpret_cast<const char *>(container.data()), int(container.size()));
}

inline QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

#endif // TESTBYTES_H

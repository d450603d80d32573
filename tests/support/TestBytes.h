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
std::vector<uint8_t> toReport(const QByteArray &bytes);

const uint8_t *asBytes(const QByteArray &bytes);
uint8_t *asBytes(QByteArray &bytes);

QByteArray hex(const char *text);

QByteArray bytes(std::initializer_list<int> values);

#endif // TESTBYTES_H

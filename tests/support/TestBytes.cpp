// SPDX-License-Identifier: Apache-2.0
#include "TestBytes.h"

std::vector<uint8_t> toReport(const QByteArray &bytes)
{
    // Copies every byte, so the vector owns its data and outlives `bytes`.
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

const uint8_t *asBytes(const QByteArray &bytes)
{
    // The pointer is valid only while `bytes` lives and is not changed.
    return reinterpret_cast<const uint8_t *>(bytes.constData());
}

uint8_t *asBytes(QByteArray &bytes)
{
    // data() gives a writable pointer, detaching a shared QByteArray first.
    return reinterpret_cast<uint8_t *>(bytes.data());
}

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray array;
    // char(value) keeps the low eight bits, so 255 and -1 give the same byte.
    for (int value : values)
        array.append(char(value));
    return array;
}

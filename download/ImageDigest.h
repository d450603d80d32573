// SPDX-License-Identifier: Apache-2.0
#ifndef IMAGEDIGEST_H
#define IMAGEDIGEST_H

#include <QByteArray>
#include <QString>

#include <cstdint>

// What names an image file for the job records: SHA-256 and the
// CRC-32/MPEG-2 of the whole file.
struct ImageDigest
{
    QString sha256; // lower-case hex
    uint32_t crc32 = 0;

    static ImageDigest of(const QByteArray &image);
};

#endif // IMAGEDIGEST_H

// SPDX-License-Identifier: Apache-2.0
#include "ImageDigest.h"

#include "Crc32Mpeg2.h"

#include <QCryptographicHash>

// The hash becomes lower-case hex through toHex(). The CRC starts from 0xFFFFFFFF and runs over
// every byte of the image.
ImageDigest ImageDigest::of(const QByteArray &image)
{
    ImageDigest digest;
    digest.sha256 = QString::fromLatin1(QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex());
    digest.crc32 =
        crc32Mpeg2Continue(0xFFFFFFFFu, reinterpret_cast<const uint8_t *>(image.constData()), size_t(image.size()));
    return digest;
}

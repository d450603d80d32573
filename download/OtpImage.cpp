// SPDX-License-Identifier: Apache-2.0
#include "OtpImage.h"

#include "Crc32Mpeg2.h"

OtpImage::OtpImage(const QByteArray &image) : bytes(image)
{}

int OtpImage::wordCount() const
{
    // Rounds up to whole words, so 10 bytes give 3 words, and byteAt fills the short last word.
    return (bytes.size() + 3) / 4;
}

uint8_t OtpImage::byteAt(int offset) const
{
    // Offsets past the end read as 0xFF.
    return offset < bytes.size() ? uint8_t(bytes.at(offset)) : 0xFF;
}

std::array<uint8_t, 4> OtpImage::wordData(int index) const
{
    const int base = index * 4;
    // Bytes 11 22 33 44 at the word's start are sent as 44 33 22 11.
    return {byteAt(base + 3), byteAt(base + 2), byteAt(base + 1), byteAt(base)};
}

uint32_t OtpImage::crc() const
{
    QByteArray covered = bytes.left(CrcCoverage);
    // left() cuts longer images and the 0xFF fill lengthens shorter ones, so exactly 8180 bytes
    // are covered.
    covered.append(QByteArray(CrcCoverage - covered.size(), char(0xFF)));
    return crc32Mpeg2(reinterpret_cast<const uint8_t *>(covered.constData()), uint16_t(CrcCoverage));
}

std::array<uint8_t, 4> OtpImage::crcData() const
{
    const uint32_t value = crc();
    return {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
}

bool OtpImage::overlapsCrcArea() const
{
    // Only bytes from offset 8180 on are checked, so an image of 8180 bytes or fewer never
    // overlaps.
    for (int i = CrcCoverage; i < bytes.size(); ++i) {
        if (uint8_t(bytes.at(i)) != 0xFF)
            return true;
    }
    return false;
}

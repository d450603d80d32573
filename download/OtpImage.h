// SPDX-License-Identifier: Apache-2.0
#ifndef OTPIMAGE_H
#define OTPIMAGE_H

#include <QByteArray>

#include <array>
#include <cstdint>

// How an image sits in the chip's OTP: 4-byte words at byte address 4 i,
// each sent last file byte first, then the CRC of the first 8180 bytes
// (0xFF beyond the image) at 0x1FF7, least significant byte first.
class OtpImage
{
public:
    explicit OtpImage(const QByteArray &image);

    static constexpr int CrcCoverage = 0x1FF4; // 8180 bytes
    static constexpr uint16_t CrcPage = 0x1F;
    static constexpr uint8_t CrcByte = 0xF7;
    // The job reads at most this much of an image.
    static constexpr qint64 MaxImageSize = 4 * 1024 * 1024;

    int wordCount() const;
    uint32_t wordAddress(int index) const { return uint32_t(index) * 4; }
    std::array<uint8_t, 4> wordData(int index) const;
    uint32_t crc() const;
    std::array<uint8_t, 4> crcData() const;
    // OTP cells take one programming only: data at or above the CRC area
    // would be programmed a second time by the CRC write.
    bool overlapsCrcArea() const;

private:
    uint8_t byteAt(int offset) const;

    QByteArray bytes;
};

#endif // OTPIMAGE_H

// SPDX-License-Identifier: Apache-2.0
#ifndef OTPWRITEFACTS_H
#define OTPWRITEFACTS_H

#include <QByteArray>
#include <QString>

#include <cstdint>

class DownloadChecks;

// What the user is told before one-time memory is written, which cannot be
// undone: what goes where, its size and CRC-32/MPEG-2, and whether the chip
// still reads blank.
class OtpWriteFacts
{
public:
    enum class Blank { Yes, No, Unknown };

    // The OTP job's image (`fileSize`: the whole file, of which `image` may
    // be the start): the CRC is the one the job writes after the words
    // (first 8180 bytes, 0xFF beyond the image's end).
    static OtpWriteFacts forImage(const QString &path, const QByteArray &image, qint64 fileSize);
    // One word of the Debug row, CRC over its 4 bytes in the order sent.
    static OtpWriteFacts forWord(uint32_t address, uint32_t value);

    // Asks the chip (the caller holds the busy flag); a failed read leaves
    // the state unknown with the failure as its reason.
    void readBlankState(DownloadChecks &checks);
    void setBlankState(Blank state, const QString &reason = QString());

    QString question() const;
    // One fact a line: subject, size, CRC, blank state.
    QString details() const;

    qint64 size() const { return byteCount; }
    uint32_t crc() const { return crcValue; }
    Blank blank() const { return blankState; }

private:
    QString blankText() const;

    QString questionText;
    QString subject;
    QString crcCoverage;
    qint64 byteCount = 0;
    uint32_t crcValue = 0;
    Blank blankState = Blank::Unknown;
    QString blankReason;
};

#endif // OTPWRITEFACTS_H

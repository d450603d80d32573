// SPDX-License-Identifier: Apache-2.0
#include "OtpWriteFacts.h"

#include <QCoreApplication>

#include "Crc32Mpeg2.h"
#include "DownloadChecks.h"
#include "OtpImage.h"

namespace {
// Zero-padded to `digits` in lower-case hex, so hex(0x1FF7, 4) gives "0x1ff7".
QString hex(uint32_t value, int digits)
{
    return QString("0x%1").arg(value, digits, 16, QChar('0'));
}
} // namespace

// The size shown is the whole file's, while the CRC comes from OtpImage over `image`, the same
// value the job writes after the words.
OtpWriteFacts OtpWriteFacts::forImage(const QString &path, const QByteArray &image, qint64 fileSize)
{
    OtpWriteFacts facts;
    facts.questionText = QCoreApplication::translate(
        "OtpWriteFacts", "Write this image into the chip's OTP memory? One-time memory cannot be erased or "
                         "written again.");
    facts.subject = QCoreApplication::translate("OtpWriteFacts", "Image: %1").arg(path);
    facts.byteCount = fileSize;
    facts.crcValue = OtpImage(image).crc();
    facts.crcCoverage = QCoreApplication::translate("OtpWriteFacts", "first %1 bytes, written at %2")
                            .arg(OtpImage::CrcCoverage)
                            .arg(hex(uint32_t(OtpImage::CrcPage) << 8 | OtpImage::CrcByte, 4));
    return facts;
}

OtpWriteFacts OtpWriteFacts::forWord(uint32_t address, uint32_t value)
{
    OtpWriteFacts facts;
    facts.questionText =
        QCoreApplication::translate("OtpWriteFacts",
                                    "Write %1 to OTP address %2? One-time memory cannot be erased or written again.")
            .arg(hex(value, 8), hex(address, 4));
    facts.subject =
        QCoreApplication::translate("OtpWriteFacts", "Value: %1 at OTP address %2").arg(hex(value, 8), hex(address, 4));
    // Least significant byte first, so 0x12345678 is sent and checked as 78 56 34 12.
    const uint8_t sent[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    facts.byteCount = sizeof sent;
    facts.crcValue = crc32Mpeg2(sent, sizeof sent);
    facts.crcCoverage = "of the 4 bytes as sent, least significant first";
    return facts;
}

// An empty failure text means the read worked, and then the chip's answer picks Yes or No. Any
// other text leaves the state Unknown with that text as the reason.
void OtpWriteFacts::readBlankState(DownloadChecks &checks)
{
    bool blank = false;
    const QString failure = checks.readOtpBlank(&blank);
    if (!failure.isEmpty())
        setBlankState(Blank::Unknown, failure);
    else
        setBlankState(blank ? Blank::Yes : Blank::No);
}

// The reason only appears in the text for Blank::Unknown.
void OtpWriteFacts::setBlankState(Blank state, const QString &reason)
{
    blankState = state;
    blankReason = reason;
}

QString OtpWriteFacts::question() const
{
    return questionText;
}

QString OtpWriteFacts::blankText() const
{
    switch (blankState) {
    case Blank::Yes: return QCoreApplication::translate("OtpWriteFacts", "yes (all 0xFF)");
    case Blank::No: return QCoreApplication::translate("OtpWriteFacts", "no, it was written before");
    case Blank::Unknown: break;
    }
    // Reached only for Unknown, which shows the stored reason in parentheses.
    return QCoreApplication::translate("OtpWriteFacts", "unknown (%1)").arg(blankReason);
}

QString OtpWriteFacts::details() const
{
    // One pass: a '%' in the image's path stays as it is.
    return QCoreApplication::translate("OtpWriteFacts",
                                       "%1\nSize: %2 bytes\nCRC-32/MPEG-2: %3 (%4)\nChip reads blank: %5")
        .arg(subject, QString::number(byteCount), hex(crcValue, 8), crcCoverage, blankText());
}

// SPDX-License-Identifier: Apache-2.0
#include "CliCapture.h"

#include <QFile>
#include <QtEndian>

namespace {
constexpr int FileHeaderSize = 24;
constexpr int RecordHeaderSize = 16;
constexpr int UsbmonHeaderSize = 64;
constexpr int UsbmonTypeOffset = 8;      // 'S' submission, 'C' completion
constexpr int UsbmonTransferOffset = 9;  // 1 interrupt
constexpr int UsbmonEndpointOffset = 10; // bit 7 set for IN
constexpr uint32_t MicrosecondMagic = 0xa1b2c3d4;
constexpr uint32_t NanosecondMagic = 0xa1b23c4d;

uint32_t word(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}
} // namespace

// Returns a default capture (read false, no packets) when the file cannot be opened, is shorter
// than the file header, or has neither magic read little-endian; otherwise walks the records in
// order.
CliCapture CliCapture::load(const QString &path)
{
    CliCapture capture;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return capture;
    const QByteArray bytes = file.readAll();
    if (bytes.size() < FileHeaderSize)
        return capture;
    const uint32_t magic = word(bytes, 0);
    if (magic != MicrosecondMagic && magic != NanosecondMagic)
        return capture;
    int offset = FileHeaderSize;
    while (offset + RecordHeaderSize <= bytes.size()) {
        // The captured length sits at offset 8 of each record header, after the two timestamp
        // words.
        const int length = int(word(bytes, offset + 8));
        offset += RecordHeaderSize;
        // A length above INT_MAX turns negative; a record cut short stops the walk and leaves read
        // false.
        if (length < 0 || offset + length > bytes.size())
            return capture;
        const QByteArray record = bytes.mid(offset, length);
        offset += length;
        ++capture.packets;
        // Only interrupt submissions to an OUT endpoint with data past the usbmon header count as
        // output reports.
        if (record.size() > UsbmonHeaderSize && record[UsbmonTypeOffset] == 'S' && record[UsbmonTransferOffset] == 1
            && !(uint8_t(record[UsbmonEndpointOffset]) & 0x80))
            capture.out << record.mid(UsbmonHeaderSize);
    }
    // Example: 24 + 16 + 80 bytes ends at offset 120, matching the size; leftover bytes shorter
    // than a record header leave read false.
    capture.read = offset == bytes.size();
    return capture;
}

// SPDX-License-Identifier: Apache-2.0
#include "TextFileReader.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstring>

namespace {
// One chunk is read per fill() into a buffer on the stack.
constexpr qint64 ChunkSize = 64 * 1024;

QString sizeText(qint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 bytes").arg(bytes);
    // Examples: 512 gives "512 bytes", 2097152 gives "2 MiB", and 1536 gives "1 KiB", since the
    // division truncates.
    return bytes % (1024 * 1024) == 0 ? QStringLiteral("%1 MiB").arg(bytes / (1024 * 1024))
                                      : QStringLiteral("%1 KiB").arg(bytes / 1024);
}
} // namespace

TextFileReader::TextFileReader(qint64 sizeLimit, qint64 lineLimit) : sizeLimit(sizeLimit), lineLimit(lineLimit)
{}

TextFileReader::~TextFileReader()
{
    // Only a descriptor opened by open(), or adopted as owned, is closed; the caller's stays open.
    if (ownsDescriptor && fd >= 0)
        closeDescriptor(fd);
}

bool TextFileReader::open(const QString &path)
{
    QString reason;
    const int descriptor = openForReading(path, &reason);
    if (descriptor < 0)
        return fail(reason);
    return adopt(descriptor, true);
}

bool TextFileReader::adopt(int descriptor, bool owned)
{
    fd = descriptor;
    ownsDescriptor = owned;
    Inspection inspection;
    QString reason;
    if (!inspect(fd, &inspection, &reason))
        return fail(reason);
    if (inspection.isFolder)
        return fail(systemReason(EISDIR));
    // fill() checks the limit again against bytes actually read, which also catches a file that
    // grows after this check.
    if (inspection.regularFileSize > sizeLimit)
        return fail(QCoreApplication::translate("TextFileReader", "larger than %1").arg(sizeText(sizeLimit)));
    return true;
}

std::optional<QByteArray> TextFileReader::readLine()
{
    for (;;) {
        const int end = buffer.indexOf('\n');
        // At the end, a last line without '\n' is returned as it is.
        if (end >= 0 || (atEnd && !buffer.isEmpty())) {
            const int length = end >= 0 ? end + 1 : buffer.size();
            // The length includes the newline, so with lineLimit 10 a line of 10 bytes plus '\n'
            // (11) passes and 11 bytes plus '\n' fail.
            if (length > lineLimit + 1) {
                // Counted first, so the message names the offending line, numbered from 1.
                ++lines;
                fail(QCoreApplication::translate("TextFileReader", "line %1 is longer than %2")
                         .arg(lines)
                         .arg(sizeText(lineLimit)));
                return std::nullopt;
            }
            const QByteArray line = buffer.left(length);
            buffer.remove(0, length);
            ++lines;
            return line;
        }
        // No newline is buffered yet and the buffer is already past the limit: reading stops here,
        // so memory stays near lineLimit plus one chunk.
        if (buffer.size() > lineLimit) {
            fail(QCoreApplication::translate("TextFileReader", "line %1 is longer than %2")
                     .arg(lines + 1)
                     .arg(sizeText(lineLimit)));
            return std::nullopt;
        }
        // nullopt at the plain end leaves error empty; failed() tells that case apart from a
        // failure.
        if (atEnd || failed() || !fill())
            return std::nullopt;
    }
}

std::optional<QByteArray> TextFileReader::readAll()
{
    // Returns what readLine() left buffered plus the rest, still held to sizeLimit by fill().
    while (!atEnd) {
        if (!fill())
            return std::nullopt;
    }
    QByteArray rest;
    rest.swap(buffer);
    return rest;
}

// One chunk more into the buffer; false on a failure.
bool TextFileReader::fill()
{
    // Once failed, nothing more is read.
    if (failed())
        return false;
    char chunk[ChunkSize];
    QString reason;
    const qint64 got = readSome(fd, chunk, sizeof chunk, &reason);
    if (got < 0)
        return fail(reason);
    if (got == 0) {
        atEnd = true;
        return true;
    }
    if (const void *nul = std::memchr(chunk, '\0', size_t(got))) {
        const QByteArray before(chunk, int(static_cast<const char *>(nul) - chunk));
        const int line = lines + 1 + buffer.count('\n') + before.count('\n');
        return fail(
            QCoreApplication::translate("TextFileReader", "line %1 holds a NUL byte: not a text file").arg(line));
    }
    consumed += got;
    // consumed totals every byte read, so the limit holds even when the size was unknown at
    // adopt().
    if (consumed > sizeLimit)
        return fail(QCoreApplication::translate("TextFileReader", "larger than %1").arg(sizeText(sizeLimit)));
    buffer.append(chunk, int(got));
    return true;
}

QString TextFileReader::systemReason(int errorNumber)
{
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

bool TextFileReader::fail(const QString &reason)
{
    // The first reason is kept; later failures do not overwrite it.
    if (error.isEmpty())
        error = reason;
    return false;
}

// SPDX-License-Identifier: Apache-2.0
#include "TextFileReader.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr qint64 ChunkSize = 64 * 1024;

QString systemReason(int errorNumber)
{
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

QString sizeText(qint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 bytes").arg(bytes);
    return bytes % (1024 * 1024) == 0 ? QStringLiteral("%1 MiB").arg(bytes / (1024 * 1024))
                                      : QStringLiteral("%1 KiB").arg(bytes / 1024);
}
} // namespace

TextFileReader::TextFileReader(qint64 sizeLimit, qint64 lineLimit) : sizeLimit(sizeLimit), lineLimit(lineLimit)
{}

TextFileReader::~TextFileReader()
{
    if (ownsDescriptor && fd >= 0)
        ::close(fd);
}

bool TextFileReader::open(const QString &path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
        return fail(systemReason(errno));
    return adopt(descriptor, true);
}

bool TextFileReader::openStandardInput()
{
    return adopt(STDIN_FILENO, false);
}

bool TextFileReader::adopt(int descriptor, bool owned)
{
    fd = descriptor;
    ownsDescriptor = owned;
    struct stat info;
    if (fstat(fd, &info) != 0)
        return fail(systemReason(errno));
    if (S_ISDIR(info.st_mode))
        return fail(systemReason(EISDIR));
    if (S_ISREG(info.st_mode) && info.st_size > sizeLimit)
        return fail(QCoreApplication::translate("TextFileReader", "larger than %1").arg(sizeText(sizeLimit)));
    return true;
}

std::optional<QByteArray> TextFileReader::readLine()
{
    for (;;) {
        const int end = buffer.indexOf('\n');
        if (end >= 0 || (atEnd && !buffer.isEmpty())) {
            const int length = end >= 0 ? end + 1 : buffer.size();
            if (length > lineLimit + 1) {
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
        if (buffer.size() > lineLimit) {
            fail(QCoreApplication::translate("TextFileReader", "line %1 is longer than %2")
                     .arg(lines + 1)
                     .arg(sizeText(lineLimit)));
            return std::nullopt;
        }
        if (atEnd || failed() || !fill())
            return std::nullopt;
    }
}

std::optional<QByteArray> TextFileReader::readAll()
{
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
    if (failed())
        return false;
    char chunk[ChunkSize];
    ssize_t got;
    do {
        got = ::read(fd, chunk, sizeof chunk);
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        return fail(systemReason(errno));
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
    if (consumed > sizeLimit)
        return fail(QCoreApplication::translate("TextFileReader", "larger than %1").arg(sizeText(sizeLimit)));
    buffer.append(chunk, int(got));
    return true;
}

bool TextFileReader::fail(const QString &reason)
{
    if (error.isEmpty())
        error = reason;
    return false;
}

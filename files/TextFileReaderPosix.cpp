// SPDX-License-Identifier: Apache-2.0
// The POSIX side of the reader: open(), fstat() and read() on descriptors.
#include "TextFileReader.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool TextFileReader::openStandardInput()
{
    // Standard input is adopted as not owned, the same call the Windows side makes with descriptor
    // 0.
    return adopt(STDIN_FILENO, false);
}

int TextFileReader::openForReading(const QString &path, QString *reason)
{
    // O_CLOEXEC keeps the descriptor out of programs started through exec, and O_NOCTTY stops a
    // terminal opened here from becoming the controlling terminal; on failure -1 comes back with
    // errno's text in reason.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
        *reason = systemReason(errno);
    return descriptor;
}

bool TextFileReader::inspect(int descriptor, Inspection *inspection, QString *reason)
{
    struct stat info;
    if (fstat(descriptor, &info) != 0) {
        *reason = systemReason(errno);
        return false;
    }
    // A pipe, FIFO or terminal is neither directory nor regular file, so it keeps isFolder false
    // and regularFileSize at -1.
    inspection->isFolder = S_ISDIR(info.st_mode);
    if (S_ISREG(info.st_mode))
        inspection->regularFileSize = info.st_size;
    return true;
}

qint64 TextFileReader::readSome(int descriptor, char *data, qint64 size, QString *reason)
{
    ssize_t got;
    // A read cut short by a signal is retried, so EINTR never ends the input as a failure.
    do {
        got = ::read(descriptor, data, size_t(size));
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        *reason = systemReason(errno);
    return got;
}

void TextFileReader::closeDescriptor(int descriptor)
{
    ::close(descriptor);
}

// SPDX-License-Identifier: Apache-2.0
// The POSIX side: lstat() on the base, mkdtemp() for the folder (mode 0700)
// and files opened with O_EXCL | O_NOFOLLOW and mode 0600.
#include "PrivateFolder.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString systemReason()
{
    return QString::fromLocal8Bit(strerror(errno));
}
} // namespace

bool PrivateFolder::checkOwnFolder(const QString &path, QString *reason)
{
    // lstat, so that a link in place of the folder is seen as a link.
    struct stat info = {};
    if (lstat(QFile::encodeName(path).constData(), &info) != 0) {
        *reason = systemReason();
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        *reason = S_ISLNK(info.st_mode) ? "a link, not a folder" : "not a folder";
        return false;
    }
    if (info.st_uid != geteuid()) {
        *reason = "owned by another user";
        return false;
    }
    if (info.st_mode & (S_IWGRP | S_IWOTH)) {
        *reason = "writable by other users";
        return false;
    }
    return true;
}

// mkdtemp makes the folder with mode 0700 in one step.
QString PrivateFolder::makeFreshFolder(const QString &pattern, QString *reason)
{
    QByteArray name = QFile::encodeName(pattern);
    if (mkdtemp(name.data()))
        return QFile::decodeName(name);
    *reason = systemReason();
    return QString();
}

bool PrivateFolder::openNewFile(const QString &path, QFile *file, QString *reason)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd < 0) {
        *reason = systemReason();
        return false;
    }
    if (file->open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle))
        return true;
    *reason = file->errorString();
    ::close(fd);
    return false;
}

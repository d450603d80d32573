// SPDX-License-Identifier: Apache-2.0
#include "PrivateFolder.h"

#include "DownloadLog.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include <QFileInfo>
#include <QTemporaryDir>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
const char *const RandomPart = "XXXXXX";

#ifdef Q_OS_WIN
// A folder in the user's profile carries the profile's access list, which
// keeps other users out.
bool checkOwnFolder(const QString &path, QString *reason)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isDir()) {
        *reason = "not a folder";
        return false;
    }
    return true;
}

QString makeFreshFolder(const QString &pattern, QString *reason)
{
    QTemporaryDir dir(pattern);
    dir.setAutoRemove(false);
    if (!dir.isValid())
        *reason = dir.errorString();
    return dir.isValid() ? dir.path() : QString();
}

bool openNewFile(const QString &path, QFile *file, QString *reason)
{
    file->setFileName(path);
    if (file->open(QIODevice::ReadWrite | QIODevice::NewOnly))
        return true;
    *reason = file->errorString();
    return false;
}
#else
QString systemReason()
{
    return QString::fromLocal8Bit(strerror(errno));
}

bool checkOwnFolder(const QString &path, QString *reason)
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
QString makeFreshFolder(const QString &pattern, QString *reason)
{
    QByteArray name = QFile::encodeName(pattern);
    if (mkdtemp(name.data()))
        return QFile::decodeName(name);
    *reason = systemReason();
    return QString();
}

bool openNewFile(const QString &path, QFile *file, QString *reason)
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
#endif
} // namespace

PrivateFolder::~PrivateFolder()
{
    remove();
}

bool PrivateFolder::isOwnFolder(const QString &path, QString *reason)
{
    return checkOwnFolder(QDir::cleanPath(path), reason);
}

bool PrivateFolder::create(const QString &base, const QString &prefix, QString *reason)
{
    remove();
    const QString cleanBase = QDir::cleanPath(base);
    if (!isOwnFolder(cleanBase, reason))
        return false;
    folder = makeFreshFolder(cleanBase + "/" + prefix + RandomPart, reason);
    return isValid();
}

bool PrivateFolder::createFile(const QString &name, QFile *file, QString *reason)
{
    if (!isValid()) {
        *reason = "no private folder";
        return false;
    }
    const QString path = folder + "/" + name;
    if (!openNewFile(path, file, reason))
        return false;
    files << path;
    return true;
}

void PrivateFolder::remove()
{
    if (!isValid())
        return;
    for (const QString &path : qAsConst(files)) {
        if (!QFile::remove(path))
            qCWarning(lcDownload) << "cannot remove" << path;
    }
    files.clear();
    if (!QDir().rmdir(folder))
        qCWarning(lcDownload) << "cannot remove" << folder;
    folder.clear();
}

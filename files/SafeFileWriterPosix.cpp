// SPDX-License-Identifier: Apache-2.0
#include "SafeFileWriter.h"

// The POSIX side: descriptors, realpath, fsync and rename.
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// For example, a umask of 022 leaves 0644.
constexpr int CreateMode = 0666; // narrowed by the umask, as any new file
// Bounds the links followed, so a loop of symbolic links ends in -1 instead of spinning.
constexpr int MaxLinkHops = 40;

QByteArray folderOf(const QByteArray &path)
{
    // Examples: "a.txt" gives ".", "/a" gives "/", and "/x/y" gives "/x".
    const int slash = path.lastIndexOf('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

// The descriptor number when the path leads to one of this process's open
// descriptors (/dev/stdout, /dev/fd/N, /proc/self/fd/N), else -1. Such a
// path is written through a duplicate, so the output shares the offset of
// what the process writes there itself.
int ownDescriptorOf(const QByteArray &path)
{
    // With pid 1234 this is "/proc/1234/fd", which is what realpath makes of "/proc/self/fd".
    // Trace: "/dev/stdout" is a link to "/proc/self/fd/1", whose folder resolves to ownFolder, so
    // 1 is returned.
    const QByteArray ownFolder = "/proc/" + QByteArray::number(getpid()) + "/fd";
    QByteArray current = path;
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        const QByteArray folder = folderOf(current);
        char resolved[PATH_MAX];
        // The folder is tested before the entry itself, because each entry there is a link to the
        // open file and must not be followed past.
        if (realpath(folder.constData(), resolved) && ownFolder == resolved) {
            bool ok = false;
            // A non-numeric name in that folder gives -1.
            const int number = current.mid(current.lastIndexOf('/') + 1).toInt(&ok);
            return ok ? number : -1;
        }
        struct stat info;
        // A path that is neither a link nor in the descriptor folder is ordinary, and open()
        // handles it.
        if (lstat(current.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            return -1;
        char target[PATH_MAX];
        // readlink does not NUL-terminate, so only `length` bytes are taken.
        const ssize_t length = readlink(current.constData(), target, sizeof target - 1);
        if (length <= 0)
            return -1;
        const QByteArray next(target, int(length));
        // A relative link target is resolved against the folder holding the link.
        current = next.startsWith('/') ? next : folder + '/' + next;
    }
    return -1;
}

QByteArray randomSuffix()
{
    // A random 64-bit value in base 36: at most 13 characters of 0-9 and a-z.
    return QByteArray::number(QRandomGenerator::global()->generate64(), 36);
}

} // namespace

bool SafeFileWriter::open()
{
    // Reopening drops whatever an earlier open() left, including an uncommitted replacement.
    abandon();
    error.clear();
    const QByteArray native = QFile::encodeName(targetPath);
    if (native.isEmpty())
        return fail(ENOENT);
    const int descriptor = ownDescriptorOf(native);
    if (descriptor >= 0) {
        // A duplicate, so closing it at commit() leaves the process's own descriptor open; both
        // share one file offset.
        fd = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
        inPlace = true;
        return fd >= 0 || fail(errno);
    }
    struct stat info;
    if (stat(native.constData(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return fail(EISDIR);
        if (!S_ISREG(info.st_mode)) {
            // There is no O_CREAT or O_TRUNC, so the object is written as it is; O_NOCTTY keeps a
            // terminal from becoming the controlling terminal.
            fd = ::open(native.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
            inPlace = true;
            return fd >= 0 || fail(errno);
        }
        char resolved[PATH_MAX];
        // Links are resolved, so the rename lands on the real file rather than turning a symbolic
        // link into a regular file.
        if (!realpath(native.constData(), resolved))
            return fail(errno);
        return openReplacement(resolved, &info);
    }
    // A stat failure other than a missing file, such as EACCES, is reported as it is.
    if (errno != ENOENT)
        return fail(errno);
    if (mode == Mode::Stream) {
        // O_EXCL with O_NOFOLLOW fails if the name appeared meanwhile or is a dangling link,
        // instead of writing through it.
        fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, CreateMode);
        createdHere = fd >= 0;
        return fd >= 0 || fail(errno);
    }
    return openReplacement(native, nullptr);
}

// A new file beside the final one, created exclusively under a name nobody
// else chose; it takes over the old file's permissions.
bool SafeFileWriter::openReplacement(const QByteArray &finalPath, const struct stat *existing)
{
    const QByteArray folder = folderOf(finalPath);
    const QByteArray base = finalPath.mid(finalPath.lastIndexOf('/') + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        // For "/data/log.csv" the candidate is "/data/.log.csv.<suffix>.tmp": hidden, and in the
        // same folder, so the rename stays on one file system.
        const QByteArray candidate = folder + "/." + base + '.' + randomSuffix() + ".tmp";
        fd = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, CreateMode);
        // A name clash retries with a new suffix; after 100 clashes open fails with EEXIST.
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0 && !existing)
            return fail(errno);
        if (fd < 0) {
            // The file may be writable while its folder is not.
            error = QStringLiteral("%1: no new file can be made beside it to replace it whole: %2")
                        .arg(targetPath, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        tempName = candidate;
        finalName = finalPath;
        // The permission bits, including setuid, setgid and sticky, are carried over; the owner is
        // not.
        if (existing && fchmod(fd, existing->st_mode & 07777) != 0)
            return fail(errno);
        return true;
    }
    return fail(EEXIST);
}

bool SafeFileWriter::write(const QByteArray &bytes)
{
    // A write after a failure keeps the first message; EBADF is recorded only when no file was
    // ever opened.
    if (fd < 0 || !error.isEmpty())
        return fail(error.isEmpty() ? EBADF : 0);
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as ENOSPC, so the loop cannot spin without progress.
        if (written <= 0)
            return fail(written < 0 ? errno : ENOSPC);
        data += written;
        left -= written;
    }
    return true;
}

bool SafeFileWriter::commit()
{
    // After a failure, commit() deletes the replacement and keeps the old file; EBADF becomes the
    // message only if none was recorded yet.
    if (fd < 0 || !error.isEmpty()) {
        abandon();
        return fail(EBADF);
    }
    // Only a file on disk is synced; a device or pipe has nothing to sync.
    if (!inPlace && fsync(fd) != 0)
        return fail(errno);
    const int closed = ::close(fd);
    // Cleared before the check, so a later abandon() never closes the number a second time.
    fd = -1;
    if (closed != 0 && errno != EINTR)
        return fail(errno);
    if (!tempName.isEmpty()) {
        // rename swaps the old file for the new one in one step; on failure fail() deletes the
        // replacement and the old file stays.
        if (rename(tempName.constData(), finalName.constData()) != 0)
            return fail(errno);
        tempName.clear();
    }
    inPlace = false;
    createdHere = false;
    return true;
}

void SafeFileWriter::removeTemporaryFile()
{
    unlink(tempName.constData());
    tempName.clear();
}

void SafeFileWriter::closeDescriptor()
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

bool SafeFileWriter::isSameFile(const QString &a, const QString &b)
{
    struct stat first;
    struct stat second;
    // stat follows links, and both names must exist; a missing one gives false.
    return stat(QFile::encodeName(a).constData(), &first) == 0 && stat(QFile::encodeName(b).constData(), &second) == 0
           && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

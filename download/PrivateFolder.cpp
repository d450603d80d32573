// SPDX-License-Identifier: Apache-2.0
#include "PrivateFolder.h"

#include "DownloadLog.h"

#include <QDir>
#include <QFile>

namespace {
// The trailing run of X's that makeFreshFolder replaces with random characters.
const char *const RandomPart = "XXXXXX";
} // namespace

PrivateFolder::~PrivateFolder()
{
    remove();
}

bool PrivateFolder::isOwnFolder(const QString &path, QString *reason)
{
    // cleanPath drops redundant separators, "." parts and a trailing slash before the system
    // check.
    return checkOwnFolder(QDir::cleanPath(path), reason);
}

bool PrivateFolder::create(const QString &base, const QString &prefix, QString *reason)
{
    // Any earlier folder and its files go first, and the base is checked before anything is made
    // in it. The call returns false when makeFreshFolder gives an empty path.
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
    // A path is recorded only after a successful open, so remove() deletes only files this object
    // made.
    files << path;
    return true;
}

// Files go before rmdir, which fails on a folder that is not empty. Failures are only logged and
// the state is cleared anyway, so a second call does nothing.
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

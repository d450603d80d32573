// SPDX-License-Identifier: Apache-2.0
#include "StagingFolders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// Windows has no session runtime folder to hand over: the jobs stage in the
// user's cache folder there.
QString firstStagingFolder(const QString &root)
{
#ifdef Q_OS_WIN
    // root is not used on Windows.
    Q_UNUSED(root)
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
#else
    // Elsewhere both staging folders lie under the test's root.
    return root + "/runtime";
#endif
}
} // namespace

StagingFolders::StagingFolders(const QString &root) : runtime(firstStagingFolder(root)), cacheHome(root + "/cache")
{
    // Made before its permissions are set to owner-only, mode 0700.
    QDir().mkpath(runtime);
    // As a session's runtime folder is.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(cacheHome);
    // encodeName turns the folder into bytes in the file system's encoding; the variables point at
    // the test's folders.
    runtimeVariable = std::make_unique<EnvironmentOverride>("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    cacheVariable = std::make_unique<EnvironmentOverride>("XDG_CACHE_HOME", QFile::encodeName(cacheHome));
}

QStringList StagingFolders::leftovers() const
{
    QStringList found;
    // Hidden and System let dot files and special files show up too.
    QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QString &base : {runtime, cacheHome}) {
        // Walks all subfolders of both folders; any path containing the stage marker counts, a
        // stage folder and each file inside it alike.
        QDirIterator it(base, all, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.contains("tarnlink-stage-"))
                found << path;
        }
    }
    return found;
}

QStringList StagingFolders::stagedFiles() const
{
    QStringList found;
    // One level only: stage folders directly in the runtime folder, then the plain files directly
    // inside each; the cache folder is not searched.
    for (const QFileInfo &folder : QDir(runtime).entryInfoList({"tarnlink-stage-*"}, QDir::Dirs | QDir::Hidden)) {
        for (const QFileInfo &file : QDir(folder.filePath()).entryInfoList(QDir::Files | QDir::Hidden))
            found << file.filePath();
    }
    return found;
}

// SPDX-License-Identifier: Apache-2.0
#ifndef STAGINGFOLDERS_H
#define STAGINGFOLDERS_H

#include "EnvironmentOverride.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <memory>

// The folders the download jobs stage in, made under `root` and handed to
// the process (and to programs it starts) through XDG_RUNTIME_DIR and
// XDG_CACHE_HOME for this object's life.
class StagingFolders
{
public:
    explicit StagingFolders(const QString &root) : runtime(root + "/runtime"), cacheHome(root + "/cache")
    {
        QDir().mkpath(runtime);
        // As a session's runtime folder is.
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir().mkpath(cacheHome);
        runtimeVariable = std::make_unique<EnvironmentOverride>("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        cacheVariable = std::make_unique<EnvironmentOverride>("XDG_CACHE_HOME", QFile::encodeName(cacheHome));
    }

    // The staging folders under both, with what is in them: empty when
    // every job cleaned up after itself.
    QStringList leftovers() const
    {
        QStringList found;
        QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        for (const QString &base : {runtime, cacheHome}) {
            QDirIterator it(base, all, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                if (path.contains("tarnlink-stage-"))
                    found << path;
            }
        }
        return found;
    }

    // Staged files of jobs still running, in the runtime folder.
    QStringList stagedFiles() const
    {
        QStringList found;
        for (const QFileInfo &folder : QDir(runtime).entryInfoList({"tarnlink-stage-*"}, QDir::Dirs | QDir::Hidden)) {
            for (const QFileInfo &file : QDir(folder.filePath()).entryInfoList(QDir::Files | QDir::Hidden))
                found << file.filePath();
        }
        return found;
    }

    const QString runtime;
    const QString cacheHome;

private:
    std::unique_ptr<EnvironmentOverride> runtimeVariable;
    std::unique_ptr<EnvironmentOverride> cacheVariable;
};

#endif // STAGINGFOLDERS_H

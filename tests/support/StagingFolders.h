// SPDX-License-Identifier: Apache-2.0
#ifndef STAGINGFOLDERS_H
#define STAGINGFOLDERS_H

#include "EnvironmentOverride.h"

#include <QString>
#include <QStringList>

#include <memory>

// The folders the download jobs stage in, made under `root` and handed to
// the process (and to programs it starts) through XDG_RUNTIME_DIR and
// XDG_CACHE_HOME for this object's life. On Windows `runtime` is the user's
// cache folder, where the jobs stage there.
class StagingFolders
{
public:
    explicit StagingFolders(const QString &root);

    // The staging folders under both, with what is in them: empty when
    // every job cleaned up after itself.
    QStringList leftovers() const;
    // Staged files of jobs still running, in the runtime folder.
    QStringList stagedFiles() const;

    const QString runtime;
    const QString cacheHome;

private:
    std::unique_ptr<EnvironmentOverride> runtimeVariable;
    std::unique_ptr<EnvironmentOverride> cacheVariable;
};

#endif // STAGINGFOLDERS_H

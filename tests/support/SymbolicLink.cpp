// SPDX-License-Identifier: Apache-2.0
#include "SymbolicLink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

// Makes a real symbolic link on Windows instead of a shortcut; elsewhere QFile::link already makes
// one.
bool makeSymbolicLink(const QString &target, const QString &link)
{
#ifdef Q_OS_WIN
    const std::wstring linkPath = QDir::toNativeSeparators(link).toStdWString();
    // Whether the directory flag is set depends on what `target` is now, so a target that does not
    // exist yet is linked as a file.
    const DWORD flags =
        SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE | (QFileInfo(target).isDir() ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0);
    // The link is checked with isSymLink, so a call that reports success but leaves no link Qt
    // recognises still gives false.
    return CreateSymbolicLinkW(linkPath.c_str(), QDir::toNativeSeparators(target).toStdWString().c_str(), flags)
           && QFileInfo(link).isSymLink();
#else
    return QFile::link(target, link);
#endif
}

// SPDX-License-Identifier: Apache-2.0
#ifndef WINDOWSACCESS_H
#define WINDOWSACCESS_H

#include <QString>

// Access lists of files and folders, for the Windows cases of the file
// tests. Lists are SDDL texts, e.g. "D:P(A;;FA;;;<SID>)".

// The SID text of the user this process runs as; empty when unknown.
QString currentUserSid();
// The access list of `path`; "<error n>" when it cannot be read.
QString accessListOf(const QString &path);
bool setAccessList(const QString &path, const QString &sddl);
// Full control for this user only, nothing from the folder.
bool makePrivate(const QString &path);

#endif // WINDOWSACCESS_H

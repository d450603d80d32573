// SPDX-License-Identifier: Apache-2.0
#include "WorkingFolder.h"

#include <QDir>

// The old folder is saved before the temporary one is entered, so the destructor can go back to
// it.
WorkingFolder::WorkingFolder() : previous(QDir::currentPath())
{
    // False when either step fails.
    entered = folder.isValid() && QDir::setCurrent(folder.path());
}

WorkingFolder::~WorkingFolder()
{
    // Runs even when entering failed, and then changes nothing.
    QDir::setCurrent(previous);
}

bool WorkingFolder::isValid() const
{
    return entered;
}

QString WorkingFolder::path() const
{
    return folder.path();
}

QString WorkingFolder::filePath(const QString &name) const
{
    return folder.filePath(name);
}

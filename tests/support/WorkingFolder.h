// SPDX-License-Identifier: Apache-2.0
#ifndef WORKINGFOLDER_H
#define WORKINGFOLDER_H

#include <QString>
#include <QTemporaryDir>

// A fresh temporary folder that is the process's working folder for this
// object's life (the previous one is restored at the end). The programs a
// test starts inherit it, so anything they wrongly leave where they were
// started lands here, never in the build tree.
class WorkingFolder
{
public:
    WorkingFolder();
    ~WorkingFolder();
    WorkingFolder(const WorkingFolder &) = delete;
    WorkingFolder &operator=(const WorkingFolder &) = delete;

    // False when the folder could not be made or entered.
    bool isValid() const;
    QString path() const;
    QString filePath(const QString &name) const;

private:
    QTemporaryDir folder;
    const QString previous;
    bool entered = false;
};

#endif // WORKINGFOLDER_H

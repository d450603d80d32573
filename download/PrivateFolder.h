// SPDX-License-Identifier: Apache-2.0
#ifndef PRIVATEFOLDER_H
#define PRIVATEFOLDER_H

#include <QString>
#include <QStringList>

class QFile;

// A fresh folder that only this user can enter, made under a base folder
// nobody else can write to, and the files made in it: each created anew,
// never through a link, readable by the owner only. Whatever it made is
// removed by remove() or on destruction.
class PrivateFolder
{
public:
    PrivateFolder() = default;
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder &) = delete;
    PrivateFolder &operator=(const PrivateFolder &) = delete;

    // Makes the folder in `base` with a name starting with `prefix`; false
    // with the reason when `base` is not this user's own or making fails.
    bool create(const QString &base, const QString &prefix, QString *reason);
    bool isValid() const { return !folder.isEmpty(); }
    QString path() const { return folder; }

    // Creates `name` in the folder and opens it for reading and writing;
    // fails when anything of that name is there already.
    bool createFile(const QString &name, QFile *file, QString *reason);

    // Removes the files createFile made (close them first) and the folder.
    void remove();

    // A real folder (not a link) of this user that no one else may write
    // to, so that nobody else can add, swap or rename what is in it.
    static bool isOwnFolder(const QString &path, QString *reason);

private:
    // The system side, one file per platform (PrivateFolderPosix.cpp,
    // PrivateFolderWin.cpp). `pattern` ends in X's that become random.
    static bool checkOwnFolder(const QString &path, QString *reason);
    static QString makeFreshFolder(const QString &pattern, QString *reason);
    static bool openNewFile(const QString &path, QFile *file, QString *reason);

    QString folder;
    QStringList files;
};

#endif // PRIVATEFOLDER_H

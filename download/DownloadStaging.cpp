// SPDX-License-Identifier: Apache-2.0
#include "DownloadStaging.h"

#include "DownloadLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// PrivateFolder appends six random characters to this prefix, so each stage call gets a new folder
// beneath the base.
const char *const FolderPrefix = "tarnlink-stage-";

// An empty answer drops this base, which leaves the cache folder as the only place to stage.
QString runtimeFolder()
{
#ifdef Q_OS_WIN
    // No session folder there: the cache folder in the user's local profile,
    // which the profile's access list keeps to this user, serves.
    return QString();
#else
    // Qt's own answer without XDG_RUNTIME_DIR is a fixed name in /tmp that
    // another user may have made first: only the session's folder counts.
    return qEnvironmentVariable("XDG_RUNTIME_DIR");
#endif
}
} // namespace

// remove() closes the kept handle and deletes the copy and its folder, so dropping the object
// leaves nothing behind.
DownloadStaging::~DownloadStaging()
{
    remove();
}

// Rounds up to whole blocks. With block 512, 1000 bytes gives (1000+511)/512*512 = 1024, and 300
// or 0 bytes gives one block, 512. A block size of zero or less leaves the length unchanged.
qint64 DownloadStaging::paddedLength(qint64 imageLength, int32_t blockSize)
{
    if (blockSize <= 0)
        return imageLength;
    if (imageLength <= blockSize)
        return blockSize;
    return (imageLength + blockSize - 1) / blockSize * blockSize;
}

// The runtime folder comes before the cache folder, and either is left out when empty, so the list
// may be empty.
QStringList DownloadStaging::baseFolders()
{
    QStringList bases;
    const QString runtime = runtimeFolder();
    if (!runtime.isEmpty())
        bases << runtime;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (!cache.isEmpty())
        bases << cache;
    return bases;
}

DownloadStaging::Result DownloadStaging::stagePadded(const QString &imagePath, int32_t blockSize)
{
    remove();
    // This is set before any early return, so detailText's ImageTooLarge line names this call's
    // limit.
    sizeLimit = PaddingBufferSize;
    if (!QFileInfo(imagePath).isFile())
        return ImageMissing;

    QFile image(imagePath);
    if (!image.open(QIODevice::ReadOnly))
        return ImageUnreadable;
    // One byte more than the buffer tells a too-large image from one that fits.
    QByteArray content = image.read(PaddingBufferSize + 1);
    if (image.error() != QFileDevice::NoError)
        return ImageUnreadable;
    if (content.size() > PaddingBufferSize)
        return ImageTooLarge;

    // With 1000 bytes and blocks of 512, this appends 24 bytes of 0xFF.
    const qint64 padded = paddedLength(content.size(), blockSize);
    content.append(QByteArray(int(padded - content.size()), char(0xFF)));
    return writeStaged(content);
}

// This has the same shape as stagePadded, but the limit comes from the caller. An open failure
// gives ImageCannotOpen and a read failure gives CopyFailed.
DownloadStaging::Result DownloadStaging::stageCopy(const QString &imagePath, qint64 maxLength)
{
    remove();
    sizeLimit = maxLength;
    if (!QFileInfo(imagePath).isFile())
        return ImageMissing;
    QFile image(imagePath);
    if (!image.open(QIODevice::ReadOnly))
        return ImageCannotOpen;
    const QByteArray content = image.read(maxLength + 1);
    if (image.error() != QFileDevice::NoError)
        return CopyFailed;
    if (content.size() > maxLength)
        return ImageTooLarge;

    // Every staging failure is reported as CopyFailed here, not TempOpenFailed or TempWriteFailed.
    return writeStaged(content) == Staged ? Staged : CopyFailed;
}

DownloadStaging::Result DownloadStaging::writeStaged(const QByteArray &content)
{
    const QStringList bases = baseFolders();
    if (bases.isEmpty())
        qCWarning(lcDownload) << "no runtime or cache folder to stage in";
    // The starting value is what an empty base list returns.
    Result result = TempOpenFailed;
    // writeIn overwrites result on each failure, so the last base tried decides what is returned.
    for (const QString &base : bases) {
        if (writeIn(base, content, &result))
            return Staged;
    }
    return result;
}

// Makes the base, lets PrivateFolder check that it is the user's own and make a fresh folder, then
// creates the named file and writes and flushes through the handle that readStaged uses later.
bool DownloadStaging::writeIn(const QString &base, const QByteArray &content, Result *failure)
{
    QString reason;
    // The cache folder may not be there yet; what is made here is the user's.
    QDir().mkpath(base);
    if (!folder.create(base, FolderPrefix, &reason)) {
        qCWarning(lcDownload) << "cannot stage in" << base << reason;
        *failure = TempOpenFailed;
        return false;
    }
    // The path is set before createFile, so path() and the warning name the attempted place even
    // when creation fails.
    stagedPath = folder.path() + "/" + stagedName;
    if (!folder.createFile(stagedName, &staged, &reason)) {
        qCWarning(lcDownload) << "cannot stage at" << stagedPath << reason;
        *failure = TempOpenFailed;
        // No file was made yet, so only the empty folder goes.
        folder.remove();
        return false;
    }
    if (staged.write(content) == content.size() && staged.flush()) {
        stagedLength = content.size();
        return true;
    }
    qCWarning(lcDownload) << "cannot write" << stagedPath << staged.errorString();
    *failure = TempWriteFailed;
    // remove() closes the handle before PrivateFolder deletes the file, which
    // PrivateFolder::remove requires.
    remove();
    return false;
}

// The write left the position at the end, hence the seek to 0. Reading one byte more than was
// staged lets a grown file fail the size check.
bool DownloadStaging::readStaged(QByteArray *content)
{
    if (!staged.isOpen() || !staged.seek(0))
        return false;
    *content = staged.read(stagedLength + 1);
    return staged.error() == QFileDevice::NoError && content->size() == stagedLength;
}

// The handle is closed before folder.remove(), which deletes the files and then the folder.
// stagedPath is kept, so path() still answers.
void DownloadStaging::remove()
{
    if (staged.isOpen())
        staged.close();
    folder.remove();
    stagedLength = 0;
}

QString DownloadStaging::detailText(Result result) const
{
    switch (result) {
    case Staged: return QString();
    case ImageMissing: return QCoreApplication::translate("DownloadStaging", "Image file not exists.");
    case ImageUnreadable: return QCoreApplication::translate("DownloadStaging", "Image file can not read.");
    case ImageCannotOpen: return QCoreApplication::translate("DownloadStaging", "Image file can not open.");
    case ImageTooLarge:
        // For a stagePadded failure this reads "larger than 262144 bytes".
        return QCoreApplication::translate("DownloadStaging", "Image file larger than %1 bytes.").arg(sizeLimit);
    case TempOpenFailed: return QCoreApplication::translate("DownloadStaging", "Temp file open error.");
    case TempWriteFailed: return QCoreApplication::translate("DownloadStaging", "Create temp file fail.");
    case CopyFailed: return QCoreApplication::translate("DownloadStaging", "Image file copy to temp path fail.");
    }
    return QString();
}

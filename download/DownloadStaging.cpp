#include "DownloadStaging.h"

#include "DownloadLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
const char *const StagedName = "~download.bin";
const char *const TempFolder = "temp";

// Makes the folder of `path` when it is missing; false when that fails.
bool ensureFolder(const QString &path)
{
    return QDir().mkpath(QFileInfo(path).absolutePath());
}
} // namespace

qint64 DownloadStaging::paddedLength(qint64 imageLength, int32_t blockSize)
{
    if (blockSize <= 0)
        return imageLength;
    if (imageLength <= blockSize)
        return blockSize;
    return (imageLength + blockSize - 1) / blockSize * blockSize;
}

QString DownloadStaging::primaryPath()
{
    return QDir::currentPath() + "/" + TempFolder + "/" + StagedName;
}

QStringList DownloadStaging::candidatePaths()
{
    QStringList paths{primaryPath()};
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (!cache.isEmpty())
        paths << cache + "/" + TempFolder + "/" + StagedName;
    paths << QDir::tempPath() + "/tarnlink-" + TempFolder + "/" + StagedName;
    return paths;
}

DownloadStaging::Result DownloadStaging::stagePadded(const QString &imagePath, int32_t blockSize)
{
    stagedPath = primaryPath();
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

    const qint64 padded = paddedLength(content.size(), blockSize);
    content.append(QByteArray(int(padded - content.size()), char(0xFF)));

    Result result = TempOpenFailed;
    for (const QString &candidate : candidatePaths()) {
        stagedPath = candidate;
        QFile::remove(candidate);
        QFile staged(candidate);
        if (!ensureFolder(candidate) || !staged.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            qCWarning(lcDownload) << "cannot stage at" << candidate << staged.errorString();
            result = TempOpenFailed;
            continue;
        }
        if (staged.write(content) == content.size() && staged.flush())
            return Staged;
        result = TempWriteFailed;
        staged.close();
        QFile::remove(candidate);
    }
    return result;
}

DownloadStaging::Result DownloadStaging::stageCopy(const QString &imagePath)
{
    stagedPath = primaryPath();
    if (!QFileInfo(imagePath).isFile())
        return ImageMissing;
    QFile image(imagePath);
    if (!image.open(QIODevice::ReadOnly))
        return ImageCannotOpen;
    image.close();

    for (const QString &candidate : candidatePaths()) {
        stagedPath = candidate;
        QFile::remove(candidate);
        if (ensureFolder(candidate) && QFile::copy(imagePath, candidate))
            return Staged;
        qCWarning(lcDownload) << "cannot stage at" << candidate;
    }
    return CopyFailed;
}

QString DownloadStaging::detailText(Result result)
{
    switch (result) {
    case Staged: return QString();
    case ImageMissing: return "Image file not exists.";
    case ImageUnreadable: return "Image file can not read.";
    case ImageCannotOpen: return "Image file can not open.";
    case ImageTooLarge: return QString("Image file larger than %1 bytes.").arg(PaddingBufferSize);
    case TempOpenFailed: return "Temp file open error.";
    case TempWriteFailed: return "Create temp file fail.";
    case CopyFailed: return "Image file copy to temp path fail.";
    }
    return QString();
}

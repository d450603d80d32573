// SPDX-License-Identifier: Apache-2.0
#ifndef DOWNLOADSTAGING_H
#define DOWNLOADSTAGING_H

#include "PrivateFolder.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdint>

// The staged copy of an image that a job programs instead of the user's
// file: "~download.bin" in a folder of its own that only this user can
// enter, made fresh for the job in the user's runtime folder (or, without
// one, the cache folder). The job reads the copy back once through the
// handle kept since staging, never by its name, so nothing put at that name
// later reaches the chip; the copy and its folder go when the job ends.
class DownloadStaging
{
public:
    enum Result {
        Staged,
        ImageMissing,    // "Image file not exists."
        ImageUnreadable, // "Image file can not read."
        ImageCannotOpen, // "Image file can not open."
        ImageTooLarge,   // larger than the staging buffer
        TempOpenFailed,  // "Temp file open error."
        TempWriteFailed, // "Create temp file fail."
        CopyFailed,      // "Image file copy to temp path fail."
    };

    DownloadStaging() = default;
    ~DownloadStaging();
    DownloadStaging(const DownloadStaging &) = delete;
    DownloadStaging &operator=(const DownloadStaging &) = delete;

    // The flash job reads at most this much of an image.
    static constexpr qint64 PaddingBufferSize = 256 * 1024;

    // Image length padded with 0xFF to whole blocks, at least one block.
    static qint64 paddedLength(qint64 imageLength, int32_t blockSize);

    // Flash job: the image padded to whole blocks.
    Result stagePadded(const QString &imagePath, int32_t blockSize);
    // OTP job: an unchanged copy of an image of at most `maxLength` bytes.
    Result stageCopy(const QString &imagePath, qint64 maxLength);

    // The staged bytes, read from the kept handle; false when that read
    // fails or does not give back what was staged.
    bool readStaged(QByteArray *content);

    // Where the last stage call put (or tried to put) the copy.
    QString path() const { return stagedPath; }

    // Jobs running side by side (gang programming) each have a folder of
    // their own; the name in it is DefaultName unless set here.
    void setStagedName(const QString &name) { stagedName = name; }
    static constexpr const char *DefaultName = "~download.bin";

    // Closes and removes the copy and its folder (also done on destruction).
    void remove();

    // Folders the private folder may be made in, in order of preference.
    static QStringList baseFolders();
    // The step's own detail line for a result; empty for Staged.
    QString detailText(Result result) const;

private:
    // Writes `content` into a fresh private folder under the first base
    // folder that takes it; the last failure when none does.
    Result writeStaged(const QByteArray &content);
    bool writeIn(const QString &base, const QByteArray &content, Result *failure);

    PrivateFolder folder;
    QFile staged;
    qint64 stagedLength = 0;
    qint64 sizeLimit = PaddingBufferSize;
    QString stagedPath;
    QString stagedName = DefaultName;
};

#endif // DOWNLOADSTAGING_H

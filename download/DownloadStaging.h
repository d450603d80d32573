#ifndef DOWNLOADSTAGING_H
#define DOWNLOADSTAGING_H

#include <QString>

#include <cstdint>

// The staged copy of an image that a job programs instead of the user's
// file: "temp/~download.bin" under the working directory, or, where that
// folder cannot be written (a program started from a desktop menu may sit
// in "/"), the same name in the user's cache or temporary folder.
class DownloadStaging
{
public:
    enum Result {
        Staged,
        ImageMissing,     // "Image file not exists."
        ImageUnreadable,  // "Image file can not read."
        ImageCannotOpen,  // "Image file can not open."
        ImageTooLarge,    // larger than the staging buffer
        TempOpenFailed,   // "Temp file open error."
        TempWriteFailed,  // "Create temp file fail."
        CopyFailed,       // "Image file copy to temp path fail."
    };

    // The flash job reads at most this much of an image.
    static constexpr qint64 PaddingBufferSize = 256 * 1024;

    // Image length padded with 0xFF to whole blocks, at least one block.
    static qint64 paddedLength(qint64 imageLength, int32_t blockSize);

    // Flash job: the image padded to whole blocks.
    Result stagePadded(const QString &imagePath, int32_t blockSize);
    // OTP job: an unchanged copy.
    Result stageCopy(const QString &imagePath);

    // Where the last stage call put (or tried to put) the copy.
    QString path() const { return stagedPath; }

    static QString primaryPath();
    // The step's own detail line for a result; empty for Staged.
    static QString detailText(Result result);

private:
    // Candidate folders in order of preference.
    static QStringList candidatePaths();

    QString stagedPath;
};

#endif // DOWNLOADSTAGING_H

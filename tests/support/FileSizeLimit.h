// SPDX-License-Identifier: Apache-2.0
#ifndef FILESIZELIMIT_H
#define FILESIZELIMIT_H

#include <QtGlobal>
#include <QtTest>

#ifndef Q_OS_WIN
#include <sys/resource.h>
#endif

// Windows has no per-process file size limit: a test that stands a full
// disk in with it is skipped there.
#ifdef Q_OS_WIN
#define SKIP_WITHOUT_FILE_SIZE_LIMIT() QSKIP("Windows has no per-process file size limit to stand in for a full disk")
#else
#define SKIP_WITHOUT_FILE_SIZE_LIMIT()
#endif

// For the life of the object, writes of this process past `bytes` fail with
// EFBIG, as on a disk that is full (SIGXFSZ is ignored meanwhile).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
#ifndef Q_OS_WIN
    rlimit saved{};
    void (*previousHandler)(int) = nullptr;
#endif
};

#endif // FILESIZELIMIT_H

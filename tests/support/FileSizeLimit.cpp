// SPDX-License-Identifier: Apache-2.0
#include "FileSizeLimit.h"

#ifdef Q_OS_WIN

FileSizeLimit::FileSizeLimit(qint64)
{
    // Ends the whole test program, so a test must call SKIP_WITHOUT_FILE_SIZE_LIMIT() before it
    // makes one.
    qFatal("FileSizeLimit: not available on Windows; skip with SKIP_WITHOUT_FILE_SIZE_LIMIT() first");
}

FileSizeLimit::~FileSizeLimit() = default;

#else

#include <csignal>

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    // Only the soft limit drops; the hard limit stays as read, so the destructor may raise the
    // soft one back.
    limited.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limited);
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the process.
    previousHandler = std::signal(SIGXFSZ, SIG_IGN);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
}

#endif

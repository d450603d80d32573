// SPDX-License-Identifier: Apache-2.0
#include "CliStream.h"

#include <unistd.h>

bool CliStream::isTerminal(FILE *stream)
{
    return isatty(fileno(stream));
}

bool CliStream::write(FILE *stream, const QString &text)
{
    // The text is converted to the locale's encoding. The flush runs even after a short write, and
    // both the write and the flush must succeed to return true.
    const QByteArray bytes = text.toLocal8Bit();
    const bool written = fwrite(bytes.constData(), 1, size_t(bytes.size()), stream) == size_t(bytes.size());
    return fflush(stream) == 0 && written;
}

// SPDX-License-Identifier: Apache-2.0
#include "CliStream.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <io.h>

namespace {
// Older consoles fail a write of more than 64 KiB; this stays well below.
constexpr size_t ConsoleChunk = 8192;

// The console a stream shows on, or nullptr when it leads to a file, a pipe
// or a device other than a console.
HANDLE consoleOf(FILE *stream)
{
    // A stream without a descriptor (a program without a console has none
    // behind stdout) leads nowhere the system could tell.
    const int descriptor = _fileno(stream);
    if (descriptor < 0)
        return nullptr;
    const intptr_t osHandle = _get_osfhandle(descriptor);
    if (osHandle == -1 || osHandle == -2)
        return nullptr;
    HANDLE handle = reinterpret_cast<HANDLE>(osHandle);
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) ? handle : nullptr;
}

bool writeConsole(HANDLE console, const QString &text)
{
    const auto *next = reinterpret_cast<const wchar_t *>(text.utf16());
    size_t left = size_t(text.size());
    while (left > 0) {
        DWORD done = 0;
        if (!WriteConsoleW(console, next, DWORD(std::min(left, ConsoleChunk)), &done, nullptr) || done == 0) {
            errno = EIO;
            return false;
        }
        next += done;
        left -= done;
    }
    return true;
}
} // namespace

bool CliStream::isTerminal(FILE *stream)
{
    return consoleOf(stream) != nullptr;
}

bool CliStream::write(FILE *stream, const QString &text)
{
    if (HANDLE console = consoleOf(stream)) {
        // Anything the stream still buffers goes first, so the order holds.
        const bool flushed = fflush(stream) == 0;
        return writeConsole(console, text) && flushed;
    }
    const QByteArray bytes = text.toUtf8();
    const bool written = fwrite(bytes.constData(), 1, size_t(bytes.size()), stream) == size_t(bytes.size());
    return fflush(stream) == 0 && written;
}

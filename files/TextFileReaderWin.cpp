// SPDX-License-Identifier: Apache-2.0
// The Windows side of the reader: a C runtime descriptor over a handle from
// CreateFileW, read with ReadFile so that no text-mode translation touches
// the bytes.
#include "TextFileReader.h"

#include "WindowsErrorText.h"

#include <QDir>

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <string>

#include <windows.h>

namespace {
HANDLE systemHandleOf(int descriptor)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
}
} // namespace

bool TextFileReader::openStandardInput()
{
    return adopt(0, false);
}

int TextFileReader::openForReading(const QString &path, QString *reason)
{
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    const HANDLE file =
        CreateFileW(native.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        const DWORD attributes = GetFileAttributesW(native.c_str());
        const bool isFolder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
        *reason = isFolder ? systemReason(EISDIR) : windowsErrorText(error);
        return -1;
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
    if (descriptor < 0) {
        *reason = systemReason(errno);
        CloseHandle(file);
    }
    return descriptor;
}

bool TextFileReader::inspect(int descriptor, Inspection *inspection, QString *reason)
{
    // A program without a console has no handle behind its standard input.
    const HANDLE file = systemHandleOf(descriptor);
    if (reinterpret_cast<intptr_t>(file) <= 0) {
        *reason = systemReason(EBADF);
        return false;
    }
    if (GetFileType(file) != FILE_TYPE_DISK)
        return true;
    // The standard information, which Wine also gives for a redirected input.
    FILE_STANDARD_INFO info = {};
    if (!GetFileInformationByHandleEx(file, FileStandardInfo, &info, sizeof info)) {
        *reason = windowsErrorText(GetLastError());
        return false;
    }
    inspection->isFolder = info.Directory;
    if (!inspection->isFolder)
        inspection->regularFileSize = info.EndOfFile.QuadPart;
    return true;
}

// A pipe whose writer has gone is at its end.
qint64 TextFileReader::readSome(int descriptor, char *data, qint64 size, QString *reason)
{
    DWORD got = 0;
    if (ReadFile(systemHandleOf(descriptor), data, DWORD(size), &got, nullptr))
        return got;
    const DWORD error = GetLastError();
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF)
        return 0;
    *reason = windowsErrorText(error);
    return -1;
}

void TextFileReader::closeDescriptor(int descriptor)
{
    _close(descriptor);
}

// SPDX-License-Identifier: Apache-2.0
// The Windows side: handles from CreateFileW, FlushFileBuffers and
// MoveFileExW. The descriptor handed out is the C runtime's over the handle.
#include "SafeFileWriter.h"

#include "WindowsErrorText.h"

#include <QDir>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <string>

#include <windows.h>
#include <aclapi.h>

namespace {

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr qint64 MaxWriteChunk = 1 << 30;

std::wstring nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

HANDLE systemHandleOf(int descriptor)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
}

// Where the file behind the handle lives once links and junctions are
// followed, so that a replacement takes the place of the file, not of a link
// to it. Some network and virtual drives cannot say; then the name given.
QString finalPathOf(HANDLE file, const QString &givenPath)
{
    std::wstring buffer(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD length =
            GetFinalPathNameByHandleW(file, &buffer[0], DWORD(buffer.size()), FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return givenPath;
        if (length < buffer.size())
            return QString::fromWCharArray(buffer.data(), int(length));
        buffer.resize(length);
    }
    return givenPath;
}

QString randomSuffix()
{
    return QString::number(QRandomGenerator::global()->generate64(), 36);
}

// A list cut off from the folder's, or entries of the file's own: what a new
// file in the same folder would not get by itself.
bool hasOwnAccessList(PSECURITY_DESCRIPTOR descriptor, PACL list)
{
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (!GetSecurityDescriptorControl(descriptor, &control, &revision) || (control & SE_DACL_PROTECTED) || !list)
        return true;
    for (DWORD index = 0; index < list->AceCount; ++index) {
        ACE_HEADER *entry = nullptr;
        if (GetAce(list, index, reinterpret_cast<void **>(&entry)) && !(entry->AceFlags & INHERITED_ACE))
            return true;
    }
    return false;
}

bool keepsAccessLists(HANDLE file)
{
    DWORD flags = 0;
    return GetVolumeInformationByHandleW(file, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0)
           && (flags & FILE_PERSISTENT_ACLS);
}

DWORD tryCopyAccessList(const QString &from, HANDLE to)
{
    const HANDLE old = CreateFileW(nativePath(from).c_str(), READ_CONTROL, ShareAll, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    if (old == INVALID_HANDLE_VALUE)
        return GetLastError();
    PACL list = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    DWORD result =
        GetSecurityInfo(old, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &list, nullptr, &descriptor);
    CloseHandle(old);
    if (result != ERROR_SUCCESS)
        return result;
    // The list as it stands, its protection included: the folder is the
    // same, so are the entries it hands down.
    if (hasOwnAccessList(descriptor, list) && !SetKernelObjectSecurity(to, DACL_SECURITY_INFORMATION, descriptor))
        result = GetLastError();
    LocalFree(descriptor);
    return result;
}

// The old file's access list goes to its replacement, as the mode bits do on
// Linux; ERROR_SUCCESS or the reason it could not. A volume that keeps no
// access lists (FAT, some network drives) has nothing to lose.
DWORD copyAccessList(const QString &from, HANDLE to)
{
    const DWORD result = tryCopyAccessList(from, to);
    return result == ERROR_SUCCESS || !keepsAccessLists(to) ? DWORD(ERROR_SUCCESS) : result;
}

bool identityOf(const QString &path, BY_HANDLE_FILE_INFORMATION *info)
{
    if (path.isEmpty())
        return false;
    // Metadata only, following links, directories included, as stat() does.
    const HANDLE file =
        CreateFileW(nativePath(path).c_str(), 0, ShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const bool known = GetFileInformationByHandle(file, info);
    CloseHandle(file);
    return known;
}

} // namespace

bool SafeFileWriter::open()
{
    abandon();
    error.clear();
    if (targetPath.isEmpty())
        return fail(ENOENT);
    const std::wstring native = nativePath(targetPath);
    // Opened for writing but never created or truncated: a device or pipe is
    // written through this handle, a file shows that it is there.
    const HANDLE existing = CreateFileW(native.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (existing != INVALID_HANDLE_VALUE)
        return openExisting(existing);
    const DWORD reason = GetLastError();
    const DWORD attributes = GetFileAttributesW(native.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return fail(EISDIR);
    if (reason != ERROR_FILE_NOT_FOUND)
        return failSystem(reason);
    if (mode == Mode::Stream) {
        // Readable by others while it grows; CREATE_NEW never follows a link.
        const HANDLE created = CreateFileW(native.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (created == INVALID_HANDLE_VALUE)
            return failSystem(GetLastError());
        createdHere = adopt(created);
        return createdHere;
    }
    return openReplacement(QDir::toNativeSeparators(targetPath), false);
}

bool SafeFileWriter::openExisting(void *systemHandle)
{
    const HANDLE existing = systemHandle;
    if (GetFileType(existing) != FILE_TYPE_DISK) {
        inPlace = true;
        return adopt(existing);
    }
    BY_HANDLE_FILE_INFORMATION info = {};
    const bool isFolder =
        GetFileInformationByHandle(existing, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    const QString finalPath = finalPathOf(existing, QDir::toNativeSeparators(targetPath));
    CloseHandle(existing);
    if (isFolder)
        return fail(EISDIR);
    // The rename at commit() deletes the old file. A program that holds it
    // without delete sharing (a viewer, a spreadsheet) would fail the write
    // only at its end, after a capture was recorded: say so now.
    const HANDLE deletable = CreateFileW(nativePath(finalPath).c_str(), DELETE, ShareAll, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (deletable == INVALID_HANDLE_VALUE)
        return failSystem(GetLastError());
    CloseHandle(deletable);
    return openReplacement(finalPath, true);
}

// A new file beside the final one, created exclusively under a name nobody
// else chose and shared with no one; it takes over the old file's access
// list.
bool SafeFileWriter::openReplacement(const QString &finalPath, bool replacesFile)
{
    const int cut = std::max(finalPath.lastIndexOf('\\'), finalPath.lastIndexOf(':'));
    const QString folder = finalPath.left(cut + 1);
    const QString base = finalPath.mid(cut + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = folder + '.' + base + '.' + randomSuffix() + ".tmp";
        const HANDLE created = CreateFileW(candidate.toStdWString().c_str(), GENERIC_WRITE | WRITE_DAC, 0, nullptr,
                                           CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        const DWORD reason = created == INVALID_HANDLE_VALUE ? GetLastError() : DWORD(ERROR_SUCCESS);
        if (reason == ERROR_FILE_EXISTS || reason == ERROR_ALREADY_EXISTS)
            continue;
        if (reason != ERROR_SUCCESS && !replacesFile)
            return failSystem(reason);
        if (reason != ERROR_SUCCESS) {
            // The file may be writable while its folder is not.
            error = QStringLiteral("%1: no new file can be made beside it to replace it whole: %2")
                        .arg(targetPath, windowsErrorText(reason));
            return false;
        }
        tempName = candidate;
        finalName = finalPath;
        if (!adopt(created))
            return false;
        const DWORD copied = replacesFile ? copyAccessList(finalPath, created) : DWORD(ERROR_SUCCESS);
        return copied == ERROR_SUCCESS || failSystem(copied);
    }
    return fail(EEXIST);
}

bool SafeFileWriter::adopt(void *systemHandle)
{
    fd = _open_osfhandle(reinterpret_cast<intptr_t>(systemHandle), _O_BINARY);
    if (fd >= 0)
        return true;
    const int reason = errno;
    CloseHandle(systemHandle);
    return fail(reason ? reason : EMFILE);
}

bool SafeFileWriter::write(const QByteArray &bytes)
{
    if (fd < 0 || !error.isEmpty())
        return fail(error.isEmpty() ? EBADF : 0);
    const HANDLE file = systemHandleOf(fd);
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        DWORD written = 0;
        if (!WriteFile(file, data, DWORD(std::min(left, MaxWriteChunk)), &written, nullptr))
            return failSystem(GetLastError());
        if (written == 0)
            return fail(ENOSPC);
        data += written;
        left -= written;
    }
    return true;
}

bool SafeFileWriter::commit()
{
    if (fd < 0 || !error.isEmpty()) {
        abandon();
        return fail(EBADF);
    }
    // Only a file on disk is flushed; a device or pipe has nothing to flush.
    if (!inPlace && !FlushFileBuffers(systemHandleOf(fd)))
        return failSystem(GetLastError());
    const int closed = _close(fd);
    fd = -1;
    if (closed != 0)
        return fail(errno);
    if (!tempName.isEmpty()) {
        if (!MoveFileExW(tempName.toStdWString().c_str(), finalName.toStdWString().c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return failSystem(GetLastError());
        tempName.clear();
    }
    inPlace = false;
    createdHere = false;
    return true;
}

void SafeFileWriter::removeTemporaryFile()
{
    DeleteFileW(tempName.toStdWString().c_str());
    tempName.clear();
}

bool SafeFileWriter::failSystem(unsigned long systemError)
{
    if (error.isEmpty())
        error = QStringLiteral("%1: %2").arg(targetPath, windowsErrorText(systemError));
    return fail(0);
}

void SafeFileWriter::closeDescriptor()
{
    if (fd >= 0)
        _close(fd);
    fd = -1;
}

bool SafeFileWriter::isSameFile(const QString &a, const QString &b)
{
    BY_HANDLE_FILE_INFORMATION first = {};
    BY_HANDLE_FILE_INFORMATION second = {};
    return identityOf(a, &first) && identityOf(b, &second) && first.dwVolumeSerialNumber == second.dwVolumeSerialNumber
           && first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

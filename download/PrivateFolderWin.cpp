// SPDX-License-Identifier: Apache-2.0
// The Windows side. The base must be a folder itself (no symbolic link or
// junction), belong to this user and let nobody else add, remove or rename
// anything in it; administrators and the system count as this user, as root
// does on Linux. The fresh folder is made with an access list of its own
// that lets in this user only, and so is each file made in it.
#include "PrivateFolder.h"

#include "files/WindowsErrorText.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <vector>

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

namespace {

constexpr int MaxAttempts = 100;
// What lets someone add, remove or rename what is in a folder, or give
// themselves that right.
constexpr DWORD FolderChangeRights = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD | DELETE | WRITE_DAC
                                     | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;

std::wstring nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

// A copy of the SID that the token part (TokenUser or TokenOwner) names;
// empty when the token cannot be read.
std::vector<BYTE> tokenSid(TOKEN_INFORMATION_CLASS part)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    GetTokenInformation(token, part, nullptr, 0, &size);
    std::vector<BYTE> info(size);
    const bool read = size > 0 && GetTokenInformation(token, part, info.data(), size, &size);
    CloseHandle(token);
    if (!read)
        return {};
    const PSID sid = part == TokenUser ? reinterpret_cast<const TOKEN_USER *>(info.data())->User.Sid
                                       : reinterpret_cast<const TOKEN_OWNER *>(info.data())->Owner;
    std::vector<BYTE> copy(GetLengthSid(sid));
    if (!CopySid(DWORD(copy.size()), copy.data(), sid))
        return {};
    return copy;
}

// Who may change the base: this user, the owner its new objects get (the
// Administrators group for an elevated administrator), the system and the
// administrators.
class TrustedSids
{
public:
    TrustedSids() : userSid(tokenSid(TokenUser)), defaultOwnerSid(tokenSid(TokenOwner)) {}

    PSID user() const { return userSid.empty() ? nullptr : PSID(userSid.data()); }

    bool contains(PSID sid) const
    {
        const PSID defaultOwner = defaultOwnerSid.empty() ? nullptr : PSID(defaultOwnerSid.data());
        return (user() && EqualSid(sid, user())) || (defaultOwner && EqualSid(sid, defaultOwner))
               || IsWellKnownSid(sid, WinLocalSystemSid) || IsWellKnownSid(sid, WinBuiltinAdministratorsSid)
               || IsWellKnownSid(sid, WinCreatorOwnerSid);
    }

private:
    std::vector<BYTE> userSid;
    std::vector<BYTE> defaultOwnerSid;
};

// True when an entry of the list lets someone outside `trusted` change the
// folder. Denials only take rights away; an entry of a kind not understood
// here counts as a grant.
bool othersMayChange(PACL list, const TrustedSids &trusted)
{
    if (!list)
        return true; // no list at all lets everyone in
    for (DWORD index = 0; index < list->AceCount; ++index) {
        ACE_HEADER *entry = nullptr;
        if (!GetAce(list, index, reinterpret_cast<void **>(&entry)))
            return true;
        if (entry->AceFlags & INHERIT_ONLY_ACE)
            continue;
        switch (entry->AceType) {
        case ACCESS_DENIED_ACE_TYPE:
        case ACCESS_DENIED_OBJECT_ACE_TYPE:
        case ACCESS_DENIED_CALLBACK_ACE_TYPE:
        case ACCESS_DENIED_CALLBACK_OBJECT_ACE_TYPE: continue;
        case ACCESS_ALLOWED_ACE_TYPE:
        case ACCESS_ALLOWED_CALLBACK_ACE_TYPE: {
            // Both kinds begin alike: header, mask, SID.
            auto *allowed = reinterpret_cast<ACCESS_ALLOWED_ACE *>(entry);
            if ((allowed->Mask & FolderChangeRights) && !trusted.contains(&allowed->SidStart))
                return true;
            continue;
        }
        default: return true;
        }
    }
    return false;
}

// A link or junction in place of the folder; other reparse points (cloud
// placeholders, deduplicated folders) are the folder itself.
bool isLink(HANDLE folder)
{
    FILE_ATTRIBUTE_TAG_INFO tag = {};
    if (!GetFileInformationByHandleEx(folder, FileAttributeTagInfo, &tag, sizeof tag))
        return true;
    return IsReparseTagNameSurrogate(tag.ReparseTag);
}

bool checkOpenFolder(HANDLE folder, QString *reason)
{
    BY_HANDLE_FILE_INFORMATION info = {};
    if (!GetFileInformationByHandle(folder, &info)) {
        *reason = windowsErrorText(GetLastError());
        return false;
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && isLink(folder)) {
        *reason = "a link, not a folder";
        return false;
    }
    if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        *reason = "not a folder";
        return false;
    }
    PSID owner = nullptr;
    PACL list = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD result = GetSecurityInfo(folder, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                         &owner, nullptr, &list, nullptr, &descriptor);
    if (result != ERROR_SUCCESS) {
        *reason = windowsErrorText(result);
        return false;
    }
    const TrustedSids trusted;
    const char *problem = !owner || !trusted.contains(owner) ? "owned by another user"
                          : othersMayChange(list, trusted)   ? "writable by other users"
                                                             : nullptr;
    LocalFree(descriptor);
    if (problem)
        *reason = problem;
    return !problem;
}

// Full control for this user alone, cut off from what the folder above
// hands down: the counterpart of modes 0700 and 0600. `inheritance` is the
// SDDL of what a folder hands down to what is made in it ("OICI"), empty for
// a file.
PSECURITY_DESCRIPTOR userOnlyDescriptor(const wchar_t *inheritance, QString *reason)
{
    const TrustedSids trusted;
    wchar_t *user = nullptr;
    if (!trusted.user() || !ConvertSidToStringSidW(trusted.user(), &user)) {
        *reason = windowsErrorText(trusted.user() ? GetLastError() : DWORD(ERROR_NO_SUCH_USER));
        return nullptr;
    }
    const std::wstring text = L"D:P(A;" + std::wstring(inheritance) + L";FA;;;" + std::wstring(user) + L")";
    LocalFree(user);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(text.c_str(), SDDL_REVISION_1, &descriptor, nullptr)) {
        *reason = windowsErrorText(GetLastError());
        return nullptr;
    }
    return descriptor;
}

QString randomCharacters(int count)
{
    static const char Alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString text;
    for (int index = 0; index < count; ++index)
        text += QLatin1Char(Alphabet[QRandomGenerator::global()->bounded(int(sizeof Alphabet) - 1)]);
    return text;
}

} // namespace

bool PrivateFolder::checkOwnFolder(const QString &path, QString *reason)
{
    // The folder itself: a link or junction in its place is not followed.
    const HANDLE folder = CreateFileW(nativePath(path).c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (folder == INVALID_HANDLE_VALUE) {
        *reason = windowsErrorText(GetLastError());
        return false;
    }
    const bool own = checkOpenFolder(folder, reason);
    CloseHandle(folder);
    return own;
}

// CreateDirectoryW fails on any name that is there, a link included, and
// gives the folder its access list as it is made.
QString PrivateFolder::makeFreshFolder(const QString &pattern, QString *reason)
{
    PSECURITY_DESCRIPTOR descriptor = userOnlyDescriptor(L"OICI", reason);
    if (!descriptor)
        return QString();
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, descriptor, FALSE};
    int randomFrom = pattern.size();
    while (randomFrom > 0 && pattern.at(randomFrom - 1) == QLatin1Char('X'))
        --randomFrom;
    QString made;
    DWORD failure = ERROR_ALREADY_EXISTS;
    for (int attempt = 0; attempt < MaxAttempts && failure == ERROR_ALREADY_EXISTS; ++attempt) {
        const QString candidate = pattern.left(randomFrom) + randomCharacters(pattern.size() - randomFrom);
        if (CreateDirectoryW(nativePath(candidate).c_str(), &attributes)) {
            made = candidate;
            break;
        }
        failure = GetLastError();
    }
    LocalFree(descriptor);
    if (made.isEmpty())
        *reason = windowsErrorText(failure);
    return made;
}

// CREATE_NEW fails on any name that is there, a link included; the file
// gets its own user-only access list as it is made, like the folder.
bool PrivateFolder::openNewFile(const QString &path, QFile *file, QString *reason)
{
    PSECURITY_DESCRIPTOR descriptor = userOnlyDescriptor(L"", reason);
    if (!descriptor)
        return false;
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, descriptor, FALSE};
    const HANDLE created =
        CreateFileW(nativePath(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, &attributes, CREATE_NEW,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    const DWORD failure = GetLastError();
    LocalFree(descriptor);
    if (created == INVALID_HANDLE_VALUE) {
        *reason = windowsErrorText(failure);
        return false;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(created), _O_RDWR | _O_BINARY);
    if (fd < 0) {
        *reason = QString::fromLocal8Bit(std::strerror(errno));
        CloseHandle(created);
        return false;
    }
    if (file->open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle))
        return true;
    *reason = file->errorString();
    _close(fd);
    return false;
}

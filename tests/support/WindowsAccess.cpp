// SPDX-License-Identifier: Apache-2.0
#include "WindowsAccess.h"

#include <QByteArray>
#include <QDir>

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

namespace {
std::wstring nativePath(const QString &path)
{
    // Qt paths use forward slashes; the security calls get the native backslash form.
    return QDir::toNativeSeparators(path).toStdWString();
}
} // namespace

QString currentUserSid()
{
    HANDLE token = nullptr;
    // TOKEN_QUERY is enough to read the token's user; any failure gives the empty "unknown"
    // result.
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return QString();
    DWORD size = 0;
    // This first call only asks for the buffer size; it fails by design and sets `size`, which the
    // second call then fills.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    QByteArray user(int(size), '\0');
    // A size of 0 means the first call failed for some other reason, so no second attempt is made.
    const bool known = size > 0 && GetTokenInformation(token, TokenUser, user.data(), size, &size);
    // The token can be closed here: the SID now lives in `user`, not in the token.
    CloseHandle(token);
    wchar_t *sid = nullptr;
    if (!known || !ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER *>(user.data())->User.Sid, &sid))
        return QString();
    const QString text = QString::fromWCharArray(sid);
    // The text has been copied into `text` by now, so the system buffer can be freed.
    LocalFree(sid);
    return text;
}

QString accessListOf(const QString &path)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // Only the DACL is asked for, so the text holds no owner, group or audit entries.
    const DWORD result = GetNamedSecurityInfoW(nativePath(path).c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                               nullptr, nullptr, nullptr, nullptr, &descriptor);
    if (result != ERROR_SUCCESS)
        return QString("<error %1>").arg(result);
    wchar_t *text = nullptr;
    const bool converted = ConvertSecurityDescriptorToStringSecurityDescriptorW(
        descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr);
    const QString list = converted ? QString::fromWCharArray(text) : QString("<error %1>").arg(GetLastError());
    LocalFree(text);
    LocalFree(descriptor);
    return list;
}

bool setAccessList(const QString &path, const QString &sddl)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // Malformed SDDL gives false here, before the file is touched.
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.toStdWString().c_str(), SDDL_REVISION_1, &descriptor,
                                                              nullptr))
        return false;
    // Only the DACL is written; the owner and group stay as they were.
    const bool set = SetFileSecurityW(nativePath(path).c_str(), DACL_SECURITY_INFORMATION, descriptor);
    LocalFree(descriptor);
    return set;
}

bool makePrivate(const QString &path)
{
    const QString user = currentUserSid();
    // With an unknown user this gives false without changing the file; the list has one entry,
    // full access for that SID.
    return !user.isEmpty() && setAccessList(path, QString("D:P(A;;FA;;;%1)").arg(user));
}

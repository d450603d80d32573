// SPDX-License-Identifier: Apache-2.0
#include "WindowsErrorText.h"

#include <QCoreApplication>

#include <windows.h>

QString windowsErrorText(unsigned long errorCode)
{
    wchar_t *text = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text, which is why text is
    // passed by address and released with LocalFree afterwards.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, errorCode,
        MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    // trimmed() drops the line end the system text carries; a zero length leaves the message empty
    // so the numbered fallback is used.
    const QString message = length > 0 ? QString::fromWCharArray(text, int(length)).trimmed() : QString();
    LocalFree(text);
    if (!message.isEmpty())
        return message;
    return QCoreApplication::translate("WindowsErrorText", "Windows error %1").arg(errorCode);
}

// SPDX-License-Identifier: Apache-2.0
#include "HidOsLayer.h"

#include <atomic>
#include <cerrno>

#ifdef __unix__
#include <unistd.h>
#endif
#ifdef _WIN32
#include <QString>

#include <windows.h>
#endif

namespace {
std::atomic<HidOsLayer *> installedLayer{nullptr};
} // namespace

HidOsLayer::~HidOsLayer() = default;

HidOsDevice::~HidOsDevice() = default;

bool HidOsLayer::isAccessDenied(const std::string &path)
{
#if defined(__unix__)
    return ::access(path.c_str(), R_OK | W_OK) != 0 && (errno == EACCES || errno == EPERM);
#elif defined(_WIN32)
    // Windows keeps no rights on HID interfaces that could be read: what
    // stops an open is another program holding the interface (or the system
    // holding a keyboard or mouse). An open without any transfer, closed at
    // once, finds that.
    const std::wstring widePath = QString::fromStdString(path).toStdWString();
    HANDLE handle = CreateFileW(widePath.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
        return false;
    }
    const DWORD error = GetLastError();
    return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
#else
    (void)path;
    return false;
#endif
}

HidOsLayer &HidOsLayer::current()
{
    if (HidOsLayer *layer = installedLayer.load())
        return *layer;
    return system();
}

void HidOsLayer::install(HidOsLayer *layer)
{
    installedLayer.store(layer);
}

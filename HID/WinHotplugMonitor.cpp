// SPDX-License-Identifier: Apache-2.0
#include "WinHotplugMonitor.h"
#include "HidLog.h"

#include <QMetaObject>

#include <windows.h>
#include <dbt.h>
extern "C" {
#include <hidsdi.h>
}

namespace {
const wchar_t *const WindowClassName = L"TarnlinkHidHotplugMonitor";

bool isInterfaceNotice(WPARAM event, LPARAM data)
{
    if (event != DBT_DEVICEARRIVAL && event != DBT_DEVICEREMOVECOMPLETE)
        return false;
    const auto *header = reinterpret_cast<const DEV_BROADCAST_HDR *>(data);
    return header && header->dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE;
}

LRESULT CALLBACK monitorWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DEVICECHANGE && isInterfaceNotice(wParam, lParam)) {
        auto *monitor = reinterpret_cast<HidHotplugMonitor *>(GetWindowLongPtrW(window, GWLP_USERDATA));
        // The system sends the notice and waits for the answer: the probe
        // that follows runs after it, from the event loop. A notice still
        // queued when the monitor goes is dropped with it.
        if (monitor)
            QMetaObject::invokeMethod(
                monitor, [monitor] { emit monitor->devicesChanged(); }, Qt::QueuedConnection);
        return TRUE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// One window class for every monitor of the process.
bool registerWindowClass()
{
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = monitorWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = WindowClassName;
    return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}
} // namespace

HidHotplugMonitor *HidHotplugMonitor::createSystemMonitor(QObject *parent)
{
    return new WinHotplugMonitor(parent);
}

WinHotplugMonitor::WinHotplugMonitor(QObject *parent) : HidHotplugMonitor(parent)
{
    if (!start())
        qCWarning(lcHid, "HID: cannot watch for adapters coming and going (error %lu)", GetLastError());
}

WinHotplugMonitor::~WinHotplugMonitor()
{
    if (notification)
        UnregisterDeviceNotification(static_cast<HDEVNOTIFY>(notification));
    if (messageWindow) {
        HWND window = static_cast<HWND>(messageWindow);
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
    }
}

bool WinHotplugMonitor::start()
{
    static const bool classRegistered = registerWindowClass();
    if (!classRegistered)
        return false;
    // A message-only window: never shown, it only receives what is sent to it.
    HWND window = CreateWindowExW(0, WindowClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (!window)
        return false;
    messageWindow = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(static_cast<HidHotplugMonitor *>(this)));

    // Arrivals and removals of every interface of the HID class.
    DEV_BROADCAST_DEVICEINTERFACE_W filter = {};
    filter.dbcc_size = sizeof(filter);
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    HidD_GetHidGuid(&filter.dbcc_classguid);
    notification = RegisterDeviceNotificationW(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    return notification != nullptr;
}

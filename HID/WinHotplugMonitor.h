// SPDX-License-Identifier: Apache-2.0
#ifndef WINHOTPLUGMONITOR_H
#define WINHOTPLUGMONITOR_H

#include "HidHotplugMonitor.h"

// Hears HID interfaces arriving and going on Windows: a message-only window
// of its own is registered for the device notifications of the HID
// interface class. Built on Windows only.
class WinHotplugMonitor : public HidHotplugMonitor
{
    Q_OBJECT
public:
    explicit WinHotplugMonitor(QObject *parent = nullptr);
    ~WinHotplugMonitor() override;

    // False when the window or the registration failed; then nothing is emitted.
    bool isActive() const { return notification != nullptr; }

private:
    bool start();

    // HWND and HDEVNOTIFY, kept opaque so the header needs no windows.h.
    void *messageWindow = nullptr;
    void *notification = nullptr;
};

#endif // WINHOTPLUGMONITOR_H

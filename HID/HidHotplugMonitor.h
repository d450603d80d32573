// SPDX-License-Identifier: Apache-2.0
#ifndef HIDHOTPLUGMONITOR_H
#define HIDHOTPLUGMONITOR_H

#include <QObject>

// Emits devicesChanged() when a HID interface arrives or goes away.
class HidHotplugMonitor : public QObject
{
    Q_OBJECT
public:
    explicit HidHotplugMonitor(QObject *parent = nullptr) : QObject(parent) {}

    // The operating system's own monitor, owned by parent. Defined by the one
    // platform file the build takes (UdevHotplugMonitor on Linux,
    // WinHotplugMonitor on Windows). Programs get theirs through
    // HidOsLayer::current().createHotplugMonitor(), which a simulated layer
    // answers with its own.
    static HidHotplugMonitor *createSystemMonitor(QObject *parent);

signals:
    void devicesChanged();
};

#endif // HIDHOTPLUGMONITOR_H

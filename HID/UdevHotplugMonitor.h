// SPDX-License-Identifier: Apache-2.0
#ifndef UDEVHOTPLUGMONITOR_H
#define UDEVHOTPLUGMONITOR_H

#include "HidHotplugMonitor.h"

#include <QString>

class QSocketNotifier;
struct udev;
struct udev_monitor;

// Watches raw HID nodes coming and going. Listens to udev's processed
// events when udevd runs (the node's permissions are set by then), else to
// the kernel's own events.
class UdevHotplugMonitor : public HidHotplugMonitor
{
    Q_OBJECT
public:
    explicit UdevHotplugMonitor(QObject *parent = nullptr);
    ~UdevHotplugMonitor() override;

    // "udev" or "kernel".
    QString source() const { return eventSource; }
    // False when no event source could be set up; then nothing is emitted.
    bool isActive() const { return notifier != nullptr; }

    static QString preferredSource();

private slots:
    void receiveEvents();

private:
    bool start();

    QString eventSource;
    struct udev *context = nullptr;
    udev_monitor *monitor = nullptr;
    QSocketNotifier *notifier = nullptr;
};

#endif // UDEVHOTPLUGMONITOR_H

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

signals:
    void devicesChanged();
};

#endif // HIDHOTPLUGMONITOR_H

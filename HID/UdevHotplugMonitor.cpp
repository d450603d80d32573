// SPDX-License-Identifier: Apache-2.0
#include "UdevHotplugMonitor.h"
#include "HidLog.h"

#include <QFileInfo>
#include <QSocketNotifier>
#include <QtGlobal>

#include <cstring>
#include <libudev.h>

namespace {
// udevd's control socket: present while udevd runs.
const char *const UdevControlSocket = "/run/udev/control";
} // namespace

// The Linux factory for the hotplug monitor; when a parent is given the parent deletes it.
HidHotplugMonitor *HidHotplugMonitor::createSystemMonitor(QObject *parent)
{
    return new UdevHotplugMonitor(parent);
}

// eventSource is set before start() runs because start names the netlink group with it; a failed
// start still leaves a constructed but inactive monitor.
UdevHotplugMonitor::UdevHotplugMonitor(QObject *parent) : HidHotplugMonitor(parent), eventSource(preferredSource())
{
    if (!start())
        qCWarning(lcHid, "HID: cannot watch for adapters coming and going (%s events)", qPrintable(eventSource));
}

UdevHotplugMonitor::~UdevHotplugMonitor()
{
    // The notifier goes before the monitor whose socket it watches; each member may be null after
    // a start that stopped partway.
    delete notifier;
    if (monitor)
        udev_monitor_unref(monitor);
    if (context)
        udev_unref(context);
}

QString UdevHotplugMonitor::preferredSource()
{
    // "udev" when udevd's control socket exists, since its events come after the node's
    // permissions are set; otherwise the kernel's raw events.
    return QFileInfo::exists(QString::fromLatin1(UdevControlSocket)) ? QStringLiteral("udev")
                                                                     : QStringLiteral("kernel");
}

bool UdevHotplugMonitor::start()
{
    context = udev_new();
    if (!context)
        return false;
    monitor = udev_monitor_new_from_netlink(context, eventSource.toLatin1().constData());
    if (!monitor)
        return false;
    // Only events of the hidraw subsystem pass the filter, and receiving is enabled before the
    // socket is watched.
    if (udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr) < 0
        || udev_monitor_enable_receiving(monitor) < 0)
        return false;
    const int fd = udev_monitor_get_fd(monitor);
    if (fd < 0)
        return false;
    // The notifier is made last, so isActive() is true only when every earlier step succeeded.
    notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &UdevHotplugMonitor::receiveEvents);
    return true;
}

void UdevHotplugMonitor::receiveEvents()
{
    // The socket is non-blocking: take every event that is waiting.
    while (udev_device *device = udev_monitor_receive_device(monitor)) {
        const char *action = udev_device_get_action(device);
        // Only "add" and "remove" count; any other action is dropped, and a device with no action
        // is ignored.
        const bool relevant = action && (std::strcmp(action, "add") == 0 || std::strcmp(action, "remove") == 0);
        // The action string belongs to the device, so relevance is decided before the unref; one
        // signal is emitted per relevant event, so several can fire in one call.
        udev_device_unref(device);
        if (relevant)
            emit devicesChanged();
    }
}

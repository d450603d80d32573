// SPDX-License-Identifier: Apache-2.0
#ifndef DEVICEBUSYHOLD_H
#define DEVICEBUSYHOLD_H

class QHID_Basic_Class;

// Sets the device's busy flag for one multi-step operation and clears it on
// every way out of the scope.
class DeviceBusyHold
{
public:
    explicit DeviceBusyHold(QHID_Basic_Class *device);
    ~DeviceBusyHold();
    DeviceBusyHold(const DeviceBusyHold &) = delete;
    DeviceBusyHold &operator=(const DeviceBusyHold &) = delete;

private:
    QHID_Basic_Class *device;
};

#endif // DEVICEBUSYHOLD_H

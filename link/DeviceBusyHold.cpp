// SPDX-License-Identifier: Apache-2.0
#include "DeviceBusyHold.h"

#include "QHID_Basic_Class.h"

// The flag is set on construction; device must stay non-null for the whole scope.
DeviceBusyHold::DeviceBusyHold(QHID_Basic_Class *device) : device(device)
{
    device->setBusy(true);
}

DeviceBusyHold::~DeviceBusyHold()
{
    device->setBusy(false);
}

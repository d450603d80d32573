// SPDX-License-Identifier: Apache-2.0
#ifndef HIDREPORTLAYOUT_H
#define HIDREPORTLAYOUT_H

#include "HidOsLayer.h"

// How one interface lays out its reports, all an open device needs to size
// and number its transfers. Linux gets it from the report descriptor,
// Windows from the HID class driver's capabilities.
struct HidReportLayout
{
    HidReportLengths lengths;
    // True when reports carry their ID as first byte on the wire.
    bool numbered = false;
};

#endif // HIDREPORTLAYOUT_H

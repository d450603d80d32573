#ifndef SIMBENCH_H
#define SIMBENCH_H

#include "SimChip.h"
#include "SimHidOsLayer.h"
#include "SimSpiBridge.h"
#include "SimUsbAdapter.h"

#include <memory>

// A simulated bench: one chip, the simulated HID layer installed as the
// current one for the bench's lifetime, and adapters plugged on request.
class SimBench
{
public:
    SimBench();
    ~SimBench();

    SimChip &chip();
    SimHidOsLayer &layer();

    SimHidDevice *plugBridge();
    SimHidDevice *plugUsbAdapter();
    SimSpiBridge &bridgeModel();       // the model of the last bridge plugged
    SimUsbAdapter &usbAdapterModel();  // the model of the last USB adapter plugged
};

#endif // SIMBENCH_H

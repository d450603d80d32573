// SPDX-License-Identifier: Apache-2.0
#ifndef SIMBENCH_H
#define SIMBENCH_H

#include "SimChip.h"
#include "SimHidOsLayer.h"
#include "SimSpiBridge.h"
#include "SimUsbAdapter.h"

#include <memory>

// A simulated bench: one chip, the simulated HID layer installed as the
// current one for the bench's lifetime (the system layer is current again
// afterwards), and adapters plugged on request. Every adapter reaches the
// same chip; each plug adds a new device with a model of its own.
class SimBench
{
public:
    SimBench();
    ~SimBench();
    SimBench(const SimBench &) = delete;
    SimBench &operator=(const SimBench &) = delete;

    SimChip &chip();
    SimHidOsLayer &layer();

    SimHidDevice *plugBridge();
    // A bridge wired to a chip of its own (one board of a gang programmer);
    // the chip must outlive the bench.
    SimHidDevice *plugBridgeOn(SimChip &chip);
    SimHidDevice *plugUsbAdapter();
    // The model of the last bridge plugged; before the first plug, the model
    // the first plugBridge() will use (so it can be set up beforehand).
    SimSpiBridge &bridgeModel();
    // Likewise for the USB adapter.
    SimUsbAdapter &usbAdapterModel();

private:
    SimHidDevice *plugBridgeModel(const std::shared_ptr<SimSpiBridge> &model);

    SimChip sharedChip;
    SimHidOsLayer simLayer;
    std::shared_ptr<SimSpiBridge> bridge;
    std::shared_ptr<SimUsbAdapter> usbAdapter;
    bool bridgeInUse = false;
    bool usbAdapterInUse = false;
};

#endif // SIMBENCH_H

// SPDX-License-Identifier: Apache-2.0
#include "SimBench.h"

SimBench::SimBench()
    : bridge(std::make_shared<SimSpiBridge>(sharedChip)), usbAdapter(std::make_shared<SimUsbAdapter>(sharedChip))
{
    HidOsLayer::install(&simLayer);
}

// A package generator still running must not reach the layer as it goes.
SimBench::~SimBench()
{
    for (SimHidDevice *device : simLayer.devices()) {
        if (auto *adapter = dynamic_cast<SimUsbAdapter *>(&device->model()))
            adapter->setUnplugHandler(nullptr);
    }
    HidOsLayer::install(nullptr);
}

SimChip &SimBench::chip()
{
    return sharedChip;
}

SimHidOsLayer &SimBench::layer()
{
    return simLayer;
}

SimHidDevice *SimBench::plugBridge()
{
    if (bridgeInUse)
        bridge = std::make_shared<SimSpiBridge>(sharedChip);
    bridgeInUse = true;
    return plugBridgeModel(bridge);
}

SimHidDevice *SimBench::plugBridgeOn(SimChip &chip)
{
    return plugBridgeModel(std::make_shared<SimSpiBridge>(chip));
}

// A bridge's Unplug fault removes its own device.
SimHidDevice *SimBench::plugBridgeModel(const std::shared_ptr<SimSpiBridge> &model)
{
    SimHidDevice *device = simLayer.plug(model);
    model->setUnplugHandler([this, device] { simLayer.unplug(device); });
    return device;
}

// The adapter's unplug fault removes its own device, as a bridge's does.
SimHidDevice *SimBench::plugUsbAdapter()
{
    if (usbAdapterInUse)
        usbAdapter = std::make_shared<SimUsbAdapter>(sharedChip);
    usbAdapterInUse = true;
    SimHidDevice *device = simLayer.plug(usbAdapter);
    usbAdapter->setUnplugHandler([this, device] { simLayer.unplug(device); });
    return device;
}

SimSpiBridge &SimBench::bridgeModel()
{
    return *bridge;
}

SimUsbAdapter &SimBench::usbAdapterModel()
{
    return *usbAdapter;
}

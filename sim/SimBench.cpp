// SPDX-License-Identifier: Apache-2.0
#include "SimBench.h"

SimBench::SimBench()
    : m_bridge(std::make_shared<SimSpiBridge>(m_chip)), m_usbAdapter(std::make_shared<SimUsbAdapter>(m_chip))
{
    HidOsLayer::install(&m_layer);
}

// A package generator still running must not reach the layer as it goes.
SimBench::~SimBench()
{
    for (SimHidDevice *device : m_layer.devices()) {
        if (auto *adapter = dynamic_cast<SimUsbAdapter *>(&device->model()))
            adapter->setUnplugHandler(nullptr);
    }
    HidOsLayer::install(nullptr);
}

SimChip &SimBench::chip()
{
    return m_chip;
}

SimHidOsLayer &SimBench::layer()
{
    return m_layer;
}

SimHidDevice *SimBench::plugBridge()
{
    if (m_bridgeInUse)
        m_bridge = std::make_shared<SimSpiBridge>(m_chip);
    m_bridgeInUse = true;
    return plugBridgeModel(m_bridge);
}

SimHidDevice *SimBench::plugBridgeOn(SimChip &chip)
{
    return plugBridgeModel(std::make_shared<SimSpiBridge>(chip));
}

// A bridge's Unplug fault removes its own device.
SimHidDevice *SimBench::plugBridgeModel(const std::shared_ptr<SimSpiBridge> &model)
{
    SimHidDevice *device = m_layer.plug(model);
    model->setUnplugHandler([this, device] { m_layer.unplug(device); });
    return device;
}

// The adapter's unplug fault removes its own device, as a bridge's does.
SimHidDevice *SimBench::plugUsbAdapter()
{
    if (m_usbAdapterInUse)
        m_usbAdapter = std::make_shared<SimUsbAdapter>(m_chip);
    m_usbAdapterInUse = true;
    SimHidDevice *device = m_layer.plug(m_usbAdapter);
    m_usbAdapter->setUnplugHandler([this, device] { m_layer.unplug(device); });
    return device;
}

SimSpiBridge &SimBench::bridgeModel()
{
    return *m_bridge;
}

SimUsbAdapter &SimBench::usbAdapterModel()
{
    return *m_usbAdapter;
}

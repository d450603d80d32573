#include "SimBench.h"

SimBench::SimBench()
    : m_bridge(std::make_shared<SimSpiBridge>(m_chip)),
      m_usbAdapter(std::make_shared<SimUsbAdapter>(m_chip))
{
    HidOsLayer::install(&m_layer);
}

SimBench::~SimBench()
{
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
    SimHidDevice *device = m_layer.plug(m_bridge);
    m_bridge->setUnplugHandler([this, device] { m_layer.unplug(device); });
    return device;
}

SimHidDevice *SimBench::plugUsbAdapter()
{
    if (m_usbAdapterInUse)
        m_usbAdapter = std::make_shared<SimUsbAdapter>(m_chip);
    m_usbAdapterInUse = true;
    return m_layer.plug(m_usbAdapter);
}

SimSpiBridge &SimBench::bridgeModel()
{
    return *m_bridge;
}

SimUsbAdapter &SimBench::usbAdapterModel()
{
    return *m_usbAdapter;
}

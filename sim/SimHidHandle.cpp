#include "SimHidHandle.h"

#include "SimHidDevice.h"

SimHidHandle::SimHidHandle(std::shared_ptr<SimHidDevice> device)
    : m_device(std::move(device)), m_session(m_device->session())
{
}

HidReportLengths SimHidHandle::reportLengths()
{
    HidReportLengths lengths;
    lengths.input = m_device->model().inputReportLength();
    lengths.output = m_device->model().outputReportLength();
    return lengths;
}

bool SimHidHandle::getInputQueueSize(uint16_t *size)
{
    return m_device->inputQueueSize(m_session, size);
}

bool SimHidHandle::setInputQueueSize(uint16_t size)
{
    return m_device->setInputQueueSize(m_session, size);
}

bool SimHidHandle::flushInputQueue()
{
    return m_device->flushInput(m_session);
}

HidIoResult SimHidHandle::writeReport(const uint8_t *data, size_t length, int timeoutMs)
{
    return m_device->hostWrite(m_session, data, length, timeoutMs);
}

HidIoResult SimHidHandle::readReport(uint8_t *data, size_t capacity, int timeoutMs, size_t *received)
{
    return m_device->hostRead(m_session, data, capacity, timeoutMs, received);
}

bool SimHidHandle::sendFeatureReport(const uint8_t *, size_t)
{
    return false;
}

bool SimHidHandle::getFeatureReport(uint8_t *, size_t)
{
    return false;
}

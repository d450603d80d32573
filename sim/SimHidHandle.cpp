// SPDX-License-Identifier: Apache-2.0
#include "SimHidHandle.h"

SimHidHandle::SimHidHandle(std::shared_ptr<SimHidDevice> device)
    : m_device(std::move(device)), m_key(m_device->openHandle())
{}

SimHidHandle::~SimHidHandle()
{
    m_device->closeHandle(m_key);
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
    return m_device->hostQueueSize(m_key, size);
}

bool SimHidHandle::setInputQueueSize(uint16_t size)
{
    return m_device->hostSetQueueSize(m_key, size);
}

bool SimHidHandle::flushInputQueue()
{
    return m_device->hostFlush(m_key);
}

HidIoResult SimHidHandle::writeReport(const uint8_t *data, size_t length, int timeoutMs)
{
    return m_device->hostWrite(m_key, data, length, timeoutMs);
}

HidIoResult SimHidHandle::readReport(uint8_t *data, size_t capacity, int timeoutMs, size_t *received)
{
    return m_device->hostRead(m_key, data, capacity, timeoutMs, received);
}

bool SimHidHandle::sendFeatureReport(const uint8_t *, size_t)
{
    return false;
}

bool SimHidHandle::getFeatureReport(uint8_t *, size_t)
{
    return false;
}

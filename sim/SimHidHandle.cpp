// SPDX-License-Identifier: Apache-2.0
#include "SimHidHandle.h"

// The initializers run in declaration order, simDevice before key, so openHandle() is called on
// the device after it has been moved into the member.
SimHidHandle::SimHidHandle(std::shared_ptr<SimHidDevice> device)
    : simDevice(std::move(device)), key(simDevice->openHandle())
{}

SimHidHandle::~SimHidHandle()
{
    // The handle shares ownership of the device, so this call has a device to reach even after the
    // layer is gone.
    simDevice->closeHandle(key);
}

// Both lengths come straight from the device's model; the handle adds nothing of its own.
HidReportLengths SimHidHandle::reportLengths()
{
    HidReportLengths lengths;
    lengths.input = simDevice->model().inputReportLength();
    lengths.output = simDevice->model().outputReportLength();
    return lengths;
}

bool SimHidHandle::getInputQueueSize(uint16_t *size)
{
    return simDevice->hostQueueSize(key, size);
}

bool SimHidHandle::setInputQueueSize(uint16_t size)
{
    return simDevice->hostSetQueueSize(key, size);
}

bool SimHidHandle::flushInputQueue()
{
    return simDevice->hostFlush(key);
}

HidIoResult SimHidHandle::writeReport(const uint8_t *data, size_t length, int timeoutMs)
{
    return simDevice->hostWrite(key, data, length, timeoutMs);
}

HidIoResult SimHidHandle::readReport(uint8_t *data, size_t capacity, int timeoutMs, size_t *received)
{
    return simDevice->hostRead(key, data, capacity, timeoutMs, received);
}

// Refused whatever is passed in; neither argument is read.
bool SimHidHandle::sendFeatureReport(const uint8_t *, size_t)
{
    return false;
}

bool SimHidHandle::getFeatureReport(uint8_t *, size_t)
{
    return false;
}

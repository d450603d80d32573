// SPDX-License-Identifier: Apache-2.0
#include "CHidDeviceTable.h"

#include "HidOsLayer.h"
#include "HidTraceOutcome.h"
#include "trace/TraceTap.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace {

// Input queue size a slot starts with. The other system's driver picks a
// value by its version; hidraw has no such setting, so 0 means "ask the
// device when it is opened".
constexpr uint16_t InitialInputBuffers = 0;

bool matches(const HidInterfaceInfo &info, uint16_t vid, uint16_t pid)
{
    return info.vendorId == vid && info.productId == pid;
}

// Interfaces looked at, in the system's order, at most one per slot.
std::vector<HidInterfaceInfo> presentInterfaces()
{
    std::vector<HidInterfaceInfo> interfaces = HidOsLayer::current().enumerate();
    if (interfaces.size() > size_t(HID_MAX_SLOTS))
        interfaces.resize(HID_MAX_SLOTS);
    return interfaces;
}

} // namespace

CHidDeviceTable::CHidDeviceTable()
{
    for (int slot = 0; slot < HID_MAX_SLOTS; ++slot)
        resetSlot(slot);
}

CHidDeviceTable::~CHidDeviceTable()
{
    // Every slot is closed, not only the first: an open handle left behind
    // would keep the adapter busy for the rest of the process.
    std::lock_guard<std::mutex> guard(lock);
    for (int slot = 0; slot < HID_MAX_SLOTS; ++slot)
        if (opened[slot] || handles[slot])
            releaseSlot(slot);
}

bool CHidDeviceTable::validSlot(int slot) const
{
    return slot >= 0 && slot < HID_MAX_SLOTS;
}

void CHidDeviceTable::resetSlot(int slot)
{
    delete handles[slot];
    handles[slot] = nullptr;
    opened[slot] = 0;
    paths[slot].clear();
    // The lengths belong to the table; they are only forgotten when no
    // other slot still relies on them.
    const bool otherSlotOpen = std::any_of(opened, opened + HID_MAX_SLOTS, [](int32_t mark) { return mark != 0; });
    if (!otherSlotOpen) {
        inputReportLength = 0;
        outputReportLength = 0;
        featureReportLength = 0;
        numInputBuffers = InitialInputBuffers;
    }
}

// The count drops whenever a marked slot is given up, also when its handle
// had gone invalid: otherwise a stale count would keep transfers from being
// redirected to the one device that is still open.
void CHidDeviceTable::releaseSlot(int slot)
{
    if (opened[slot] && openCount > 0)
        --openCount;
    resetSlot(slot);
}

bool CHidDeviceTable::handleValid(int slot) const
{
    return handles[slot] != nullptr;
}

bool CHidDeviceTable::isOpenedLocked(int slot)
{
    if (!validSlot(slot) || !opened[slot])
        return false;
    if (handleValid(slot))
        return true;
    releaseSlot(slot);
    return false;
}

int CHidDeviceTable::redirectedSlot(int slot) const
{
    if (openCount != 1)
        return slot;
    for (int candidate = 0; candidate < HID_MAX_SLOTS; ++candidate)
        if (opened[candidate])
            return candidate;
    return slot;
}

int CHidDeviceTable::heldBy(const std::string &path) const
{
    for (int slot = 0; slot < HID_MAX_SLOTS; ++slot)
        if (opened[slot] && paths[slot] == path)
            return slot;
    return -1;
}

// A removed device keeps its slot until CloseDevice: its transfers fail
// (4 or 5) rather than the slot emptying under the caller, which would also
// drop openCount and redirect the removed slot's transfers to the one device
// still open.
int CHidDeviceTable::transferCode(HidIoResult result)
{
    switch (result) {
    case HidIoResult::Ok: return HID_OK;
    case HidIoResult::TimedOut: return HID_TIMEOUT;
    case HidIoResult::Failed: break;
    }
    return HID_SYSTEM_ERROR;
}

// Feature reports of `length` bytes through txBuffer (send) or rxBuffer.
// A slot without a handle fails like the system call would.
int CHidDeviceTable::featureTransfer(int slot, bool send, uint32_t length)
{
    if (!handleValid(slot))
        return HID_SYSTEM_ERROR;
    const bool done =
        send ? handles[slot]->sendFeatureReport(txBuffer, length) : handles[slot]->getFeatureReport(rxBuffer, length);
    const HidIoResult result = done ? HidIoResult::Ok : HidIoResult::Failed;
    if (TraceTap::enabled())
        traceTransfer(slot, true, send, send ? txBuffer : rxBuffer, length, result);
    return transferCode(result);
}

void CHidDeviceTable::traceTransfer(int slot, bool feature, bool out, const uint8_t *report, size_t length,
                                    HidIoResult result) const
{
    const TraceAdapter adapter{paths[slot], vendorIds[slot], productIds[slot]};
    const TraceDirection direction = out ? TraceDirection::Out : TraceDirection::In;
    const TraceOutcome outcome = hidTraceOutcome(result);
    // A read that did not complete brought no bytes.
    if (!out && outcome != TraceOutcome::Ok)
        length = 0;
    if (feature)
        TraceTap::hidFeature(adapter, direction, report, length, outcome);
    else
        TraceTap::hidInterrupt(adapter, direction, report, length, outcome);
}

int CHidDeviceTable::GetDeviceCount(uint16_t vid, uint16_t pid)
{
    std::lock_guard<std::mutex> guard(lock);
    int count = 0;
    for (const HidInterfaceInfo &info : presentInterfaces()) {
        if (!matches(info, vid, pid))
            continue;
        // A device this table holds is present without opening it again.
        if (heldBy(info.path) >= 0 || HidOsLayer::current().open(info.path))
            ++count;
    }
    return count;
}

int CHidDeviceTable::OpenDevice(int slot, uint16_t vid, uint16_t pid, uint16_t inputBuffers)
{
    std::lock_guard<std::mutex> guard(lock);
    if (!validSlot(slot))
        return HID_NO_DEVICE;
    if (opened[slot])
        return HID_SLOT_ALREADY_OPEN;

    int position = 0;
    for (const HidInterfaceInfo &info : presentInterfaces()) {
        if (!matches(info, vid, pid))
            continue;
        if (heldBy(info.path) >= 0) {
            // Held by another slot: it keeps its position, but one device
            // never goes into two slots.
            if (position == slot)
                return HID_NO_DEVICE;
            ++position;
            continue;
        }
        std::unique_ptr<HidOsDevice> device = HidOsLayer::current().open(info.path);
        if (!device)
            continue;
        if (position == slot) {
            handles[slot] = device.release();
            opened[slot] = 1;
            paths[slot] = info.path;
            vendorIds[slot] = vid;
            productIds[slot] = pid;
            takeCapabilities(*handles[slot], inputBuffers);
            ++openCount;
            return HID_OK;
        }
        ++position; // any other match is closed as `device` goes
    }
    return HID_NO_DEVICE;
}

void CHidDeviceTable::takeCapabilities(HidOsDevice &device, uint16_t inputBuffers)
{
    const HidReportLengths lengths = device.reportLengths();
    if (lengths.input)
        inputReportLength = lengths.input;
    if (lengths.output)
        outputReportLength = lengths.output;
    if (lengths.feature)
        featureReportLength = lengths.feature;

    if (numInputBuffers != 0 && inputBuffers != 0) {
        numInputBuffers = std::max(numInputBuffers, inputBuffers);
        device.setInputQueueSize(inputBuffers);
    } else {
        uint16_t size = 0;
        if (device.getInputQueueSize(&size))
            numInputBuffers = size;
    }
}

bool CHidDeviceTable::IsOpened(int slot)
{
    std::lock_guard<std::mutex> guard(lock);
    return isOpenedLocked(slot);
}

int CHidDeviceTable::CloseDevice(int slot)
{
    std::lock_guard<std::mutex> guard(lock);
    if (!validSlot(slot) || !opened[slot])
        return HID_SLOT_NOT_OPEN;
    const int result = handleValid(slot) ? HID_OK : HID_INVALID_HANDLE;
    releaseSlot(slot);
    return result;
}

int CHidDeviceTable::WriteReport(const uint8_t *buffer, uint32_t length, int slot)
{
    std::lock_guard<std::mutex> guard(lock);
    if (!buffer && length != 0)
        return HID_BAD_LENGTH;
    const uint32_t stored = std::min<uint32_t>(length, sizeof txBuffer);
    if (stored)
        std::memcpy(txBuffer, buffer, stored);

    slot = redirectedSlot(slot);
    if (!validSlot(slot) || !opened[slot])
        return HID_SLOT_NOT_OPEN;

    if (inputReportLength != 0)
        return interruptWrite(slot, length - 1); // length 0 wraps round: too long
    return featureTransfer(slot, true, stored);
}

int CHidDeviceTable::interruptWrite(int slot, uint32_t n)
{
    if (outputReportLength < n || n > sizeof txBuffer)
        return HID_BAD_LENGTH;
    if (!isOpenedLocked(slot))
        return HID_SLOT_NOT_OPEN;
    const HidIoResult result = handles[slot]->writeReport(txBuffer, n, int(writeTimeout));
    if (TraceTap::enabled())
        traceTransfer(slot, false, true, txBuffer, n, result);
    return transferCode(result);
}

int CHidDeviceTable::ReadReport(uint8_t *buffer, uint32_t length, int slot)
{
    return ReadReport(buffer, length, slot, readTimeout);
}

int CHidDeviceTable::ReadReport(uint8_t *buffer, uint32_t length, int slot, uint32_t timeoutMs)
{
    std::lock_guard<std::mutex> guard(lock);
    if (!buffer || length == 0)
        return HID_BAD_LENGTH;
    const uint8_t reportId = buffer[0];

    slot = redirectedSlot(slot);
    if (!validSlot(slot) || !opened[slot])
        return HID_SLOT_NOT_OPEN;

    const uint32_t used = std::min<uint32_t>(length, sizeof rxBuffer);
    std::memset(rxBuffer, 0, used);
    rxBuffer[0] = reportId;

    const int result = outputReportLength != 0
                           ? interruptRead(slot, 1, std::min<uint32_t>(length - 1, sizeof rxBuffer), timeoutMs)
                           : featureTransfer(slot, false, used);

    std::memcpy(buffer, rxBuffer, used);
    return result;
}

int CHidDeviceTable::interruptRead(int slot, uint32_t count, uint32_t room, uint32_t timeoutMs)
{
    const uint32_t wanted = uint32_t(inputReportLength) * count;
    if (wanted > room || numInputBuffers < count)
        return HID_BAD_LENGTH;
    std::memset(rxBuffer, 0, room);
    if (!isOpenedLocked(slot))
        return HID_SLOT_NOT_OPEN;
    size_t received = 0;
    const HidIoResult result =
        handles[slot]->readReport(rxBuffer, wanted, int(std::min<uint32_t>(timeoutMs, INT_MAX)), &received);
    if (TraceTap::enabled())
        traceTransfer(slot, false, false, rxBuffer, received, result);
    return transferCode(result);
}

bool CHidDeviceTable::FlushQueue(int slot)
{
    std::lock_guard<std::mutex> guard(lock);
    return isOpenedLocked(slot) && handles[slot]->flushInputQueue();
}

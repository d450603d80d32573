// SPDX-License-Identifier: Apache-2.0
#include "CHid.h"
#include "HidLog.h"

#include "HidOsLayer.h"
#include "HidTraceOutcome.h"
#include "trace/TraceTap.h"

#include <QtGlobal>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace {

// A bridge report is 65 bytes: the report ID byte, always 0 here, then 64 data bytes. The
// transfers below build and unpack that layout.
constexpr size_t BridgeReportLength = 65; // report ID 0 + 64 data bytes
constexpr size_t BridgeDataLength = BridgeReportLength - 1;
constexpr uint16_t SmallInputQueue = 63;
constexpr uint16_t RaisedInputQueue = 512;

// A caller error is logged and turned into a failed call instead of
// stopping the program. Callers test for 255 only, so the transfers then
// return that.
bool precondition(bool holds, const char *text, const char *where)
{
    if (!holds)
        qCCritical(lcHid, "%s: assertion \"%s\" failed", where, text);
    return holds;
}

// Clamps the caller's unsigned time-out to the int the device layer takes, so 0xFFFFFFFF becomes
// INT_MAX rather than a negative wait.
int waitLimit(uint32_t timeout)
{
    return int(std::min<uint32_t>(timeout, INT_MAX));
}

// The input queue is raised to 512 reports only when its size can be read and is at most 63. A
// failed read leaves the queue as it is.
void raiseSmallInputQueue(HidOsDevice &device)
{
    uint16_t size = 0;
    if (device.getInputQueueSize(&size) && size <= SmallInputQueue) {
        device.setInputQueueSize(RaisedInputQueue);
        device.getInputQueueSize(&size);
    }
}

} // namespace

CHid::CHid() = default;

CHid::~CHid() = default;

bool CHid::Open(NativeWindowHandle pWIN, HidDevHandle &HidDevHandle)
{
    return Open(pWIN, nullptr, HidDevHandle);
}

// A null window handle is refused before it is stored. Find does the search, filling the caller's
// handle and, when count is given, the number of bridges opened.
bool CHid::Open(NativeWindowHandle pWIN, uint32_t *count, HidDevHandle &HidDevHandle)
{
    if (!precondition(pWIN != 0, "pWIN != NULL", "CHid::Open"))
        return false;
    this->pWIN = pWIN;
    return Find(&HidDevHandle, count);
}

// With a handle to fill, the first bridge that opens is kept and the loop stops, so count is then
// 0 or 1. Without one, every matching bridge is opened, counted and closed again as its unique_ptr
// goes out of scope, so count gives how many could be opened.
bool CHid::Find(HidDevHandle *HidDevHandle, uint32_t *count)
{
    ::HidDevHandle localHandle = nullptr;
    const bool keepHandle = HidDevHandle != nullptr;
    // handleOut points at the caller's handle, or at a local when none is given, so the result is
    // written through one pointer either way.
    handleOut = keepHandle ? HidDevHandle : &localHandle;
    *handleOut = nullptr;
    uint32_t found = 0;
    enumIndex = 0;

    HidOsLayer &layer = HidOsLayer::current();
    const std::vector<HidInterfaceInfo> interfaces = layer.enumerate();
    while (enumIndex < interfaces.size()) {
        const HidInterfaceInfo &info = interfaces[enumIndex++];
        // Only the bridge is opened: opening every HID interface would
        // fail (and warn) on devices the user may not access.
        if (info.vendorId != HID_VENDOR_ID || info.productId != HID_BRIDGE_PRODUCT_ID)
            continue;
        if (!wantedPath.empty() && info.path != wantedPath)
            continue;
        std::unique_ptr<HidOsDevice> device = layer.open(info.path);
        if (!device)
            continue;
        // Every bridge that opens gets its queue raised, including those only counted and then
        // closed.
        raiseSmallInputQueue(*device);
        ++found;
        if (keepHandle) {
            // The path is kept for the transfer trace and changes only when a handle is handed
            // out.
            devicePath = info.path;
            *handleOut = device.release();
            break;
        }
    }

    if (count)
        *count = found;
    if (!keepHandle)
        handleOut = nullptr; // never keep a pointer to the local variable
    return found != 0;
}

uint32_t CHid::ReadReport(HidDevHandle HidDevHandle, uint8_t *ucDataBuffer, uint32_t ucDataLength, uint32_t timeout)
{
    if (!precondition(HidDevHandle != nullptr, "HidDevHandle != NULL", "CHid::ReadReport")
        || !precondition(ucDataBuffer != nullptr, "ucDataBuffer != NULL", "CHid::ReadReport")
        || !precondition(ucDataLength != 0, "ucDataLength != 0", "CHid::ReadReport"))
        return HID_TIMEOUT_RESULT;

    // The report is zeroed, so a short report leaves zeros rather than stack contents after the
    // bytes that arrived.
    uint8_t report[BridgeReportLength] = {};
    size_t received = 0;
    const HidIoResult result = HidDevHandle->readReport(report, sizeof report, waitLimit(timeout), &received);
    if (TraceTap::enabled())
        traceTransfer(TraceDirection::In, report, received, result);
    // Callers test for 255 only, so a failed read (device gone) must not
    // look like a successful one: it is reported like a time-out.
    if (result != HidIoResult::Ok)
        return HID_TIMEOUT_RESULT;
    if (ucDataLength > BridgeDataLength)
        qCWarning(lcHid, "CHid::ReadReport: a report holds %u data bytes, %u asked for", unsigned(BridgeDataLength),
                  unsigned(ucDataLength));
    // At most 64 data bytes are copied, starting after the ID byte. Asking for 100 copies 64 and
    // leaves the rest of the caller's buffer untouched.
    const uint32_t copied = std::min<uint32_t>(ucDataLength, BridgeDataLength);
    std::memcpy(ucDataBuffer, report + 1, copied);
    // received counts the report ID byte, so a full report returns 65, not the number of bytes
    // copied.
    return uint32_t(received);
}

uint32_t CHid::WriteReport(HidDevHandle HidDevHandle, const uint8_t *ucTxBuffer, uint32_t ucTxLength, uint32_t timeout)
{
    if (!precondition(HidDevHandle != nullptr, "HidDevHandle != NULL", "CHid::WriteReport")
        || !precondition(ucTxBuffer != nullptr, "ucTxBuffer != NULL", "CHid::WriteReport")
        || !precondition(ucTxLength != 0, "ucTxLength != 0", "CHid::WriteReport"))
        return HID_TIMEOUT_RESULT;

    if (ucTxLength > BridgeDataLength)
        qCWarning(lcHid, "CHid::WriteReport: a report holds %u data bytes, %u given; the rest is not sent",
                  unsigned(BridgeDataLength), unsigned(ucTxLength));
    // The whole 65-byte report is always written, and data shorter than 64 bytes is padded with
    // zeros.
    uint8_t report[BridgeReportLength] = {}; // byte 0: report ID 0
    std::memcpy(report + 1, ucTxBuffer, std::min<uint32_t>(ucTxLength, BridgeDataLength));
    const HidIoResult result = HidDevHandle->writeReport(report, sizeof report, waitLimit(timeout));
    if (TraceTap::enabled())
        traceTransfer(TraceDirection::Out, report, sizeof report, result);
    if (result != HidIoResult::Ok)
        return HID_TIMEOUT_RESULT;
    return ucTxLength;
}

void CHid::traceTransfer(TraceDirection direction, const uint8_t *report, size_t length, HidIoResult result) const
{
    const TraceOutcome outcome = hidTraceOutcome(result);
    // Only reads are cut to zero length; a failed write still traces the bytes it offered.
    if (direction == TraceDirection::In && outcome != TraceOutcome::Ok)
        length = 0; // a read that did not complete brought no bytes
    TraceTap::hidInterrupt({devicePath, HID_VENDOR_ID, HID_BRIDGE_PRODUCT_ID}, direction, report, length, outcome);
}

bool CHid::Close(HidDevHandle &HidDevHandle)
{
    // The caller's handle is cleared after the delete, so a second Close deletes a null pointer,
    // which does nothing. The result is true either way.
    delete HidDevHandle;
    HidDevHandle = nullptr;
    return true;
}

bool CHid::FlushQueue(HidDevHandle HidDevHandle)
{
    // A null handle gives false without touching any device.
    return HidDevHandle && HidDevHandle->flushInputQueue();
}

// SPDX-License-Identifier: Apache-2.0
#ifndef CHID_H
#define CHID_H

#include "HidOsLayer.h"
#include "HidTypes.h"
#include "trace/TraceTypes.h"

#include <cstdint>
#include <string>

// Access to the SPI bridge adapter (vendor 0x10C4, product 0x0033): finds the
// first one, opens it and moves one 65-byte report (ID 0 + 64 data bytes) at
// a time with a caller-given time-out.
class CHid
{
public:
    CHid();
    virtual ~CHid();

    bool Open(NativeWindowHandle pWIN, HidDevHandle &HidDevHandle);
    bool Open(NativeWindowHandle pWIN, uint32_t *count, HidDevHandle &HidDevHandle);
    bool Find(HidDevHandle *HidDevHandle, uint32_t *count = nullptr);
    // Find considers only the interface at `path` from then on; an empty
    // path means any bridge again (the first one that opens).
    void RestrictToPath(const std::string &path) { wantedPath = path; }

    // Byte count of the transfer, or HID_TIMEOUT_RESULT (255) when it did not
    // complete (time-out, device gone, or a refused call).
    uint32_t ReadReport(HidDevHandle HidDevHandle, uint8_t *ucDataBuffer, uint32_t ucDataLength, uint32_t timeout);
    uint32_t WriteReport(HidDevHandle HidDevHandle, const uint8_t *ucTxBuffer, uint32_t ucTxLength, uint32_t timeout);
    bool Close(HidDevHandle &HidDevHandle);
    // Drops the input reports that have already arrived, without a read (so
    // the transfer trace shows none). False without a handle.
    bool FlushQueue(HidDevHandle HidDevHandle);

private:
    void traceTransfer(TraceDirection direction, const uint8_t *report, size_t length, HidIoResult result) const;

    uint32_t enumIndex = 0;
    NativeWindowHandle pWIN = 0;
    HidDevHandle *handleOut = nullptr;
    std::string wantedPath;
    // Path of the bridge Find kept open, named in the transfer trace.
    std::string devicePath;
};

#endif // CHID_H

// SPDX-License-Identifier: Apache-2.0
#include "UsbmonTraceEncoder.h"

#include "TraceLog.h"

#include <QtEndian>

#include <cstring>

namespace {

constexpr uint8_t TransferInterrupt = 1;
constexpr uint8_t TransferControl = 2;
constexpr uint8_t ControlOutEndpoint = 0x00;
constexpr uint8_t ControlInEndpoint = 0x80;
// Flags for the setup and data flag bytes when that part is absent. A zero flag means the part is
// present.
constexpr char SetupAbsent = '-';
constexpr char DataAbsentIn = '<';
constexpr char DataAbsentOut = '>';
// Written into the interval field of interrupt packets only; control packets get 0.
constexpr int32_t FullSpeedInterval = 1; // ms between interrupt polls

// HID class requests on the interface (interface 0 assumed).
constexpr uint8_t HidSetReportType = 0x21;
constexpr uint8_t HidGetReportType = 0xA1;
constexpr uint8_t HidSetReport = 0x09;
constexpr uint8_t HidGetReport = 0x01;
// The feature report type goes in the high byte of wValue, and the report ID in the low byte.
constexpr uint8_t FeatureReportKind = 3;

// A leading ID byte of 0 is dropped: 00 11 22 33 44 yields 4 data bytes, while the numbered 07 11
// 22 keeps all 3. Null or empty input gives empty data, which packet() flags as absent.
QByteArray usbData(const uint8_t *report, size_t length)
{
    if (!report || length == 0)
        return {};
    // An unnumbered device sends no ID byte on the bus.
    const size_t skip = report[0] == 0 ? 1 : 0;
    return QByteArray(reinterpret_cast<const char *>(report + skip), int(length - skip));
}

// Fills the 8-byte setup packet: request type, request, wValue, wIndex 0 and wLength, each 16-bit
// field little-endian. For example, report ID 5 gives wValue 0x0305.
void hidSetup(uint8_t setup[8], bool get, uint8_t reportId, uint16_t length)
{
    setup[0] = get ? HidGetReportType : HidSetReportType;
    setup[1] = get ? HidGetReport : HidSetReport;
    qToLittleEndian<uint16_t>(uint16_t(FeatureReportKind << 8 | reportId), setup + 2);
    qToLittleEndian<uint16_t>(0, setup + 4);
    qToLittleEndian<uint16_t>(length, setup + 6);
}

// The usbmon header is in the byte order of the machine that wrote the
// capture, like the file header libpcap writes.
template<typename T>
void put(T value, uint8_t *at)
{
    std::memcpy(at, &value, sizeof value);
}

} // namespace

// Called only for outcomes other than Ok, so anything except TimedOut becomes -EIO.
int32_t UsbmonTraceEncoder::failureStatus(TraceOutcome outcome)
{
    return outcome == TraceOutcome::TimedOut ? StatusTimedOut : StatusFailed;
}

uint8_t UsbmonTraceEncoder::deviceNumber(const std::string &path) const
{
    const auto found = devices.find(path);
    return found == devices.end() ? 0 : found->second;
}

// A path already seen keeps its number. A new path gets the number of paths seen so far plus one,
// so the first adapter is device 1 and the second device 2.
uint8_t UsbmonTraceEncoder::deviceFor(const TraceAdapter &adapter)
{
    const auto found = devices.find(adapter.path);
    if (found != devices.end())
        return found->second;
    // USB device addresses run from 1 to 127.
    const uint8_t number = uint8_t(devices.size() % 127 + 1);
    devices.emplace(adapter.path, number);
    qCInfo(lcTrace, "trace: adapter %04x:%04x at %s is device %u.%u", adapter.vendorId, adapter.productId,
           adapter.path.c_str(), unsigned(Bus), unsigned(number));
    return number;
}

QVector<UsbmonTraceEncoder::Packet> UsbmonTraceEncoder::interruptTransfer(const TraceAdapter &adapter,
                                                                          TraceDirection direction,
                                                                          const uint8_t *report, size_t length,
                                                                          TraceOutcome outcome, int64_t usSinceEpoch)
{
    const uint8_t device = deviceFor(adapter);
    // Every transfer takes a new URB id, and its submission and completion share it so that
    // Wireshark pairs them.
    const uint64_t urb = nextUrbId++;
    const QByteArray data = usbData(report, length);
    QVector<Packet> packets;
    // An OUT report is recorded as its submission carrying the data. A completion follows only on
    // failure, so a good write is one packet and a timed-out one is two.
    if (direction == TraceDirection::Out) {
        const Event submit{
            'S', TransferInterrupt, InterruptOutEndpoint, StatusInProgress, uint32_t(data.size()), data, nullptr};
        packets.append({usSinceEpoch, packet(urb, device, submit, usSinceEpoch)});
        if (outcome != TraceOutcome::Ok) {
            const Event end{'C', TransferInterrupt, InterruptOutEndpoint, failureStatus(outcome), 0, {}, nullptr};
            packets.append({usSinceEpoch, packet(urb, device, end, usSinceEpoch)});
        }
        return packets;
    }
    // An IN report is only a completion. On success it carries the data; otherwise it carries the
    // failure status, with no data and URB length 0.
    const bool ok = outcome == TraceOutcome::Ok;
    const Event end{'C',
                    TransferInterrupt,
                    InterruptInEndpoint,
                    ok ? 0 : failureStatus(outcome),
                    ok ? uint32_t(data.size()) : 0,
                    ok ? data : QByteArray(),
                    nullptr};
    packets.append({usSinceEpoch, packet(urb, device, end, usSinceEpoch)});
    return packets;
}

QVector<UsbmonTraceEncoder::Packet> UsbmonTraceEncoder::featureTransfer(const TraceAdapter &adapter,
                                                                        TraceDirection direction, const uint8_t *report,
                                                                        size_t length, TraceOutcome outcome,
                                                                        int64_t usSinceEpoch)
{
    const uint8_t device = deviceFor(adapter);
    const uint64_t urb = nextUrbId++;
    const bool get = direction == TraceDirection::In;
    // The report ID is read before usbData() strips a zero ID byte, so unnumbered reports still
    // get ID 0 in wValue.
    const uint8_t reportId = report && length ? report[0] : 0;
    const QByteArray data = usbData(report, length);
    uint8_t setup[8] = {};
    hidSetup(setup, get, reportId, uint16_t(length));
    const uint8_t endpoint = get ? ControlInEndpoint : ControlOutEndpoint;
    const bool ok = outcome == TraceOutcome::Ok;

    QVector<Packet> packets;
    // The submission always carries the setup packet. A SET_REPORT also carries the data; a
    // GET_REPORT carries none, since its data comes in the completion.
    const Event submit{'S',  TransferControl, endpoint, StatusInProgress, uint32_t(length), get ? QByteArray() : data,
                       setup};
    packets.append({usSinceEpoch, packet(urb, device, submit, usSinceEpoch)});
    // A successful SET_REPORT ends with its submission. A GET_REPORT always gets a completion, and
    // any failure adds one that carries the failure status.
    if (get || !ok) {
        const Event end{'C',
                        TransferControl,
                        endpoint,
                        ok ? 0 : failureStatus(outcome),
                        get && ok ? uint32_t(data.size()) : 0,
                        get && ok ? data : QByteArray(),
                        nullptr};
        packets.append({usSinceEpoch, packet(urb, device, end, usSinceEpoch)});
    }
    return packets;
}

// Header layout: URB id at 0–7, then event, transfer type, endpoint and device bytes, bus at
// 12–13, setup and data flags at 14–15, seconds at 16–23, microseconds at 24–27, status at 28–31,
// URB length at 32–35, data length at 36–39, setup at 40–47 and interval at 48–51. The remaining
// bytes stay zero, and the data follows.
QByteArray UsbmonTraceEncoder::packet(uint64_t urbId, uint8_t device, const Event &event, int64_t usSinceEpoch) const
{
    uint8_t h[HeaderLength] = {};
    // Bit 7 of the endpoint address marks IN (0x81, 0x80), which chooses the '<' or '>' flag when
    // the data is absent.
    const bool in = event.endpoint & 0x80;
    put<uint64_t>(urbId, h + 0);
    h[8] = uint8_t(event.type);
    h[9] = event.transferType;
    h[10] = event.endpoint;
    h[11] = device;
    put<uint16_t>(Bus, h + 12);
    h[14] = event.setup ? 0 : uint8_t(SetupAbsent);
    h[15] = event.data.isEmpty() ? uint8_t(in ? DataAbsentIn : DataAbsentOut) : 0;
    put<int64_t>(usSinceEpoch / 1000000, h + 16);
    put<int32_t>(int32_t(usSinceEpoch % 1000000), h + 24);
    put<int32_t>(event.status, h + 28);
    put<uint32_t>(event.urbLength, h + 32);
    put<uint32_t>(uint32_t(event.data.size()), h + 36);
    if (event.setup)
        std::memcpy(h + 40, event.setup, 8);
    put<int32_t>(event.transferType == TransferInterrupt ? FullSpeedInterval : 0, h + 48);
    QByteArray bytes(reinterpret_cast<const char *>(h), HeaderLength);
    bytes.append(event.data);
    return bytes;
}

// SPDX-License-Identifier: Apache-2.0
#include "QHID_USB_Class.h"
#include "LinkLog.h"

#include "RegisterAccessCode.h"
#include "UsbAdapterProtocol.h"

#include <QDebug>
#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <cstring>

using namespace UsbAdapterProtocol;

namespace {
// Fixed pauses: the time the adapter was once given to run a command before
// its answer is read, and after a register write or a 32-bit read.
constexpr unsigned long answerDelayMs = 100;
constexpr unsigned long registerWriteDelayMs = 10;
constexpr unsigned long register32ReadDelayMs = 1;
// The HID table's report wait. With the fixed pause an answer can arrive up
// to this long after the pause ends, so waiting for it takes the sum as its
// limit: an adapter that was served before is served now.
constexpr uint32_t reportWaitMs = 30;
constexpr qint64 answerLimitMs = answerDelayMs + reportWaitMs;
} // namespace

QHID_USB_Class::QHID_USB_Class() : QHID_Basic_Class(LinkMode::UsbAdapter)
{}

// The slot this link opened is released here whichever it is; the table
// closes slot 0 when it goes.
QHID_USB_Class::~QHID_USB_Class()
{
    close();
}

bool QHID_USB_Class::isOpen()
{
    return usbHid.IsOpened(static_cast<int>(adapterIndex));
}

// The table numbers its slots by position among the matching adapters.
int QHID_USB_Class::positionOfChosenAdapter() const
{
    int position = 0;
    for (const HidInterfaceInfo &info : HidOsLayer::current().enumerate()) {
        if (info.vendorId != HID_VENDOR_ID || info.productId != HID_USB_ADAPTER_PRODUCT_ID)
            continue;
        if (info.path == adapterPath)
            return position;
        ++position;
    }
    return -1;
}

bool QHID_USB_Class::open()
{
    if (!adapterPath.empty()) {
        const int slot = positionOfChosenAdapter();
        if (slot < 0 || usbHid.OpenDevice(slot, HID_VENDOR_ID, HID_USB_ADAPTER_PRODUCT_ID, 0) != HID_OK)
            return false;
        adapterIndex = static_cast<uint32_t>(slot);
        return true;
    }
    const int count = usbHid.GetDeviceCount(HID_VENDOR_ID, HID_USB_ADAPTER_PRODUCT_ID);
    for (int slot = 0; slot < count; ++slot) {
        if (usbHid.OpenDevice(slot, HID_VENDOR_ID, HID_USB_ADAPTER_PRODUCT_ID, 0) == HID_OK) {
            adapterIndex = static_cast<uint32_t>(slot);
            return true;
        }
    }
    return false;
}

bool QHID_USB_Class::close()
{
    if (isOpen())
        usbHid.CloseDevice(static_cast<int>(adapterIndex));
    return true;
}

void QHID_USB_Class::prepareRawReport(const uint8_t *buf, int32_t len, ReportBuffer report) const
{
    std::memset(report, UnusedByte, ReportBufferSize);
    if (len > 0)
        std::memcpy(report, buf, static_cast<size_t>(len));
}

void QHID_USB_Class::prepareCommandReport(uint8_t cmd, const uint8_t *data, int32_t len, ReportBuffer report)
{
    const Report command = commandReport(cmd, sequence, data, len);
    std::memset(report, UnusedByte, ReportBufferSize);
    std::memcpy(report, command.data(), command.size());
    ++sequence;
}

bool QHID_USB_Class::writeReport(const ReportBuffer report)
{
    return usbHid.WriteReport(report, ReportBufferSize, static_cast<int>(adapterIndex)) == HID_OK;
}

void QHID_USB_Class::setFixedPauses(bool on)
{
    fixedPausesOn = on;
}

bool QHID_USB_Class::fixedPauses() const
{
    return fixedPausesOn;
}

void QHID_USB_Class::pauseIfFixed(unsigned long ms) const
{
    if (fixedPausesOn)
        QThread::msleep(ms);
}

int QHID_USB_Class::readAnswer(ReportBuffer answer, uint32_t waitMs)
{
    std::memset(answer, UnusedByte, ReportBufferSize);
    answer[0] = ReportId;
    return usbHid.ReadReport(answer, ReportBufferSize, static_cast<int>(adapterIndex), waitMs);
}

// Waits in steps of the table's report wait, so another thread's transfer
// (the RF receive loop's read, a stop command) gets its turn in between.
bool QHID_USB_Class::awaitAnswer(ReportBuffer answer)
{
    const QDeadlineTimer deadline(answerLimitMs);
    for (;;) {
        const auto wait = static_cast<uint32_t>(std::min<qint64>(reportWaitMs, deadline.remainingTime()));
        const int code = readAnswer(answer, wait);
        if (code != HID_TIMEOUT)
            return code == HID_OK;
        // One look at what came in while this thread was held up, so a busy
        // machine does not turn an answer in time into a failure.
        if (deadline.hasExpired())
            return readAnswer(answer, 0) == HID_OK;
    }
}

// The adapter answers once it has run the command.
bool QHID_USB_Class::writeThenReadAnswer(const ReportBuffer report, ReportBuffer answer)
{
    if (!writeReport(report))
        return false;
    if (!fixedPausesOn)
        return awaitAnswer(answer);
    QThread::msleep(answerDelayMs);
    return readAnswer(answer, reportWaitMs) == HID_OK;
}

bool QHID_USB_Class::writeData(const uint8_t *buf, int32_t len)
{
    if (!isPayloadValid(buf, len, MaxReportLength))
        return false;
    ReportBuffer report;
    prepareRawReport(buf, len, report);
    return writeReport(report);
}

bool QHID_USB_Class::transferData(uint8_t *buf, int32_t len)
{
    if (!isPayloadValid(buf, len, MaxReportLength))
        return false;
    if (!usbHid.FlushQueue(static_cast<int>(adapterIndex)))
        return false;
    ReportBuffer report;
    prepareRawReport(buf, len, report);
    ReportBuffer answer;
    if (!writeThenReadAnswer(report, answer))
        return false;
    std::memcpy(buf, answer, static_cast<size_t>(len));
    return true;
}

bool QHID_USB_Class::sendCommand(uint8_t cmd, uint32_t, const uint8_t *data, int32_t len)
{
    if (!isPayloadValid(data, len, MaxCommandPayload))
        return false;
    ReportBuffer report;
    prepareCommandReport(cmd, data, len, report);
    return writeReport(report);
}

bool QHID_USB_Class::sendCommandRead(uint8_t cmd, uint32_t, const uint8_t *data, int32_t len, uint8_t *rsp,
                                     int32_t rspLen)
{
    if (!isPayloadValid(data, len, MaxCommandPayload))
        return false;
    if (!usbHid.FlushQueue(static_cast<int>(adapterIndex)))
        return false;
    ReportBuffer report;
    prepareCommandReport(cmd, data, len, report);
    ReportBuffer answer;
    if (!writeThenReadAnswer(report, answer))
        return false;
    std::memcpy(rsp, answer, static_cast<size_t>(std::clamp(rspLen, 0, ReportBufferSize)));
    return true;
}

bool QHID_USB_Class::readData(uint8_t *buf, int32_t len)
{
    ReportBuffer answer;
    if (readAnswer(answer, reportWaitMs) != HID_OK)
        return false;
    std::memcpy(buf, answer, static_cast<size_t>(std::clamp(len, 0, ReportBufferSize)));
    return true;
}

// Data: write code, width, address, then the `width` value bytes in the
// order given.
bool QHID_USB_Class::writeRegister(int32_t regType, uint8_t addr, const uint8_t *valueBytes, uint8_t width)
{
    uint8_t code = 0;
    if (!RegisterAccessCode::writeCode(regType, &code)) {
        qCDebug(lcLink, "reg type error");
        return false;
    }
    uint8_t payload[3 + sizeof(uint32_t)] = {code, width, addr};
    std::memcpy(payload + 3, valueBytes, width);
    if (!sendCommand(CmdWriteRegister, 0, payload, 3 + width)) {
        qCDebug(lcLink, "send data fail");
        return false;
    }
    // Without fixed pauses the next command goes out at once: the adapter
    // takes one report at a time, and USB holds the next one back (the
    // write waits) until the adapter is ready for it.
    pauseIfFixed(registerWriteDelayMs);
    return true;
}

bool QHID_USB_Class::writeReg8(int32_t regType, uint32_t addr, const uint8_t *value)
{
    return writeRegister(regType, static_cast<uint8_t>(addr), value, 1);
}

// The value goes out most significant byte first.
bool QHID_USB_Class::writeReg32(int32_t regType, uint8_t addr, const uint32_t *value)
{
    const uint32_t v = *value;
    const uint8_t bytes[] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                             static_cast<uint8_t>(v)};
    return writeRegister(regType, addr, bytes, sizeof bytes);
}

// Fills `answer` (32 bytes) with a register read answer; false, with the
// debug message written, when the type is unknown or no valid answer came.
bool QHID_USB_Class::readRegisterAnswer(int32_t regType, uint8_t addr, uint8_t width, uint8_t *answer)
{
    uint8_t code = 0;
    if (!RegisterAccessCode::readCode(regType, &code)) {
        qCDebug(lcLink, "reg type error");
        return false;
    }
    std::memset(answer, 0, ReportSize);
    const uint8_t payload[] = {code, width, addr};
    if (!sendCommandRead(CmdReadRegister, 0, payload, sizeof payload, answer, ReportSize) || answer[0] != ReportId
        || answer[1] != CmdReadRegister) {
        qCDebug(lcLink, "receive data fail");
        return false;
    }
    return true;
}

bool QHID_USB_Class::readReg8(int32_t regType, uint32_t addr, uint8_t *value)
{
    uint8_t answer[ReportSize];
    if (!readRegisterAnswer(regType, static_cast<uint8_t>(addr), 1, answer))
        return false;
    *value = answer[AnswerValueOffset];
    return true;
}

// The answer carries the value least significant byte first.
bool QHID_USB_Class::readReg32(int32_t regType, uint8_t addr, uint32_t *value)
{
    uint8_t answer[ReportSize];
    if (!readRegisterAnswer(regType, addr, 4, answer))
        return false;
    const uint8_t *bytes = answer + AnswerValueOffset;
    *value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    // The answer is in, so the adapter is done with the command.
    pauseIfFixed(register32ReadDelayMs);
    return true;
}

// The bridge controls below mean nothing to the USB adapter.
bool QHID_USB_Class::writeBridgeReg(uint8_t, const uint8_t *)
{
    return true;
}
bool QHID_USB_Class::readBridgeReg(uint8_t, uint8_t *)
{
    return true;
}
bool QHID_USB_Class::writePageData(uint16_t, uint8_t, const uint8_t *, int32_t)
{
    return true;
}
bool QHID_USB_Class::readPageData(uint16_t, uint8_t, uint8_t *, int32_t)
{
    return true;
}
bool QHID_USB_Class::writeBlock(uint32_t, const uint8_t *, int32_t)
{
    return true;
}
bool QHID_USB_Class::readBlock(uint32_t, uint8_t *, int32_t)
{
    return true;
}
bool QHID_USB_Class::setWorkMode(int32_t)
{
    return true;
}

bool QHID_USB_Class::checkChipId()
{
    uint16_t id = 0;
    return readChipId(&id) && id == ChipId;
}

// SPDX-License-Identifier: Apache-2.0
#include "QUART_Class.h"
#include "LinkLog.h"

#include "QSerialPortPlus.h"
#include "RegisterAccessCode.h"
#include "UartFrameProtocol.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QThread>
#include <QtDebug>

#include <cstring>

using UartFrameProtocol::MaxFrameData;

namespace {
// Pauses after each successful register write and each successful 32-bit read.
constexpr unsigned long WritePauseMs = 10;
constexpr unsigned long Read32PauseMs = 1;
} // namespace

QUART_Class::QUART_Class(const QString &portName, qint32 baudRate, QSerialPortPlus::DataBits dataBits,
                         QSerialPortPlus::Parity parity, QSerialPortPlus::StopBits stopBits,
                         QSerialPortPlus::FlowControl flowControl)
    : QHID_Basic_Class(LinkMode::SerialPort), namedPort(portName)
{
    // The link owns this port and deletes it in the destructor. It stays closed until open().
    serialPort = new QSerialPortPlus;
    serialPort->setPortName(portName);
    serialPort->setBaudRate(baudRate, QSerialPortPlus::AllDirections);
    serialPort->setDataBits(dataBits);
    serialPort->setParity(parity);
    serialPort->setStopBits(stopBits);
    serialPort->setFlowControl(flowControl);
}

QUART_Class::~QUART_Class()
{
    // The port is closed before it is deleted.
    close();
    delete serialPort;
    serialPort = nullptr;
}

// The values are not checked and apply to the next waits only.
void QUART_Class::setTimeouts(int writeTimeout, int answerTimeout)
{
    writeTimeoutMs = writeTimeout;
    answerTimeoutMs = answerTimeout;
}

bool QUART_Class::isOpen()
{
    return serialPort->isOpen();
}

bool QUART_Class::open()
{
    // An open port returns true and keeps the error recorded by the earlier open.
    if (serialPort->isOpen())
        return true;
    const bool opened = serialPort->open(QIODevice::ReadWrite);
    // Later reads and writes overwrite the port's error; keep the open's.
    lastOpenError = opened ? QSerialPortPlus::NoError : serialPort->error();
    lastOpenErrorText = opened ? QString() : serialPort->errorString();
    return opened;
}

bool QUART_Class::close()
{
    // Always true, even when the port was not open.
    if (serialPort->isOpen())
        serialPort->close();
    return true;
}

bool QUART_Class::writeData(const uint8_t *buf, int32_t len)
{
    // Zero bytes with a null buffer pass the check and write nothing, and accepted == 0 then
    // returns true.
    if (!isOpen() || len < 0 || (len > 0 && buf == nullptr))
        return false;
    const qint64 accepted = serialPort->sendBytes(reinterpret_cast<const char *>(buf), len);
    // Hand the bytes to the driver now; nothing waits for them to leave.
    serialPort->flush();
    return accepted == len;
}

bool QUART_Class::transferData(uint8_t *buf, int32_t len)
{
    return readData(buf, len);
}

bool QUART_Class::readData(uint8_t *buf, int32_t len)
{
    if (!isOpen() || len < 0 || (len > 0 && buf == nullptr))
        return false;
    // Returns true however many bytes were taken, none included. The caller cannot tell from the
    // result how much arrived.
    pullPendingInput();
    // Bytes beyond len stay queued for the next call rather than being lost.
    serialPort->takeInto(reinterpret_cast<char *>(buf), len);
    return true;
}

bool QUART_Class::sendCommand(uint8_t cmd, uint32_t addr, const uint8_t *data, int32_t len)
{
    // The payload limit depends on the command. The framing used here is commandFrame, while
    // sendCommandRead uses plainFrame with the fixed MaxFrameData limit.
    if (!isPayloadValid(data, len, UartFrameProtocol::maxCommandData(cmd)))
        return false;
    return writeFrame(UartFrameProtocol::commandFrame(cmd, addr, data, len).data());
}

bool QUART_Class::sendCommandRead(uint8_t cmd, uint32_t addr, const uint8_t *data, int32_t len, uint8_t *rsp,
                                  int32_t rspLen)
{
    if (!isOpen() || !isPayloadValid(data, len, MaxFrameData) || rspLen < 0 || (rspLen > 0 && rsp == nullptr))
        return false;

    // Stale bytes are dropped first, so the answer holds only what arrives after this frame.
    discardReceived();

    if (!writeFrame(UartFrameProtocol::plainFrame(cmd, addr, data, len).data()))
        return false;
    // The port waits the full time when nothing is left to write.
    if (serialPort->bytesToWrite() > 0)
        serialPort->waitForBytesWritten(writeTimeoutMs);

    // Waits until rspLen bytes are queued or the answer timeout runs out. takeAll() then takes
    // everything, only the first rspLen bytes are copied out, and any extra bytes are consumed and
    // lost.
    waitForAnswer(rspLen);
    const QByteArray answer = serialPort->takeAll(rspLen);
    if (answer.size() < rspLen)
        return false;
    if (rspLen > 0)
        std::memcpy(rsp, answer.constData(), static_cast<size_t>(rspLen));
    return true;
}

bool QUART_Class::writeReg8(int32_t regType, uint32_t addr, const uint8_t *value)
{
    // With width 1, only the low byte of the value goes into the frame.
    return writeRegister(regType, addr, *value, 1);
}

bool QUART_Class::writeReg32(int32_t regType, uint8_t addr, const uint32_t *value)
{
    return writeRegister(regType, addr, *value, 4);
}

bool QUART_Class::readReg8(int32_t regType, uint32_t addr, uint8_t *value)
{
    uint8_t code = 0;
    if (!RegisterAccessCode::readCode(regType, &code)) {
        qCDebug(lcLink, "reg type error");
        return false;
    }
    // The 8-bit read sends a full payload of zeros; the 32-bit read below sends none.
    const uint8_t padding[MaxFrameData] = {};
    uint8_t answer = 0;
    if (!sendCommandRead(code, addr, padding, MaxFrameData, &answer, 1)) {
        qCDebug(lcLink, "receive data fail");
        return false;
    }
    *value = answer;
    return true;
}

bool QUART_Class::readReg32(int32_t regType, uint8_t addr, uint32_t *value)
{
    uint8_t code = 0;
    if (!RegisterAccessCode::readCode(regType, &code)) {
        qCDebug(lcLink, "reg type error");
        return false;
    }
    uint8_t answer[4] = {};
    if (!sendCommandRead(code, addr, nullptr, 0, answer, 4)) {
        qCDebug(lcLink, "receive data fail");
        return false;
    }
    *value = uint32_t(answer[0]) | uint32_t(answer[1]) << 8 | uint32_t(answer[2]) << 16 | uint32_t(answer[3]) << 24;
    QThread::msleep(Read32PauseMs);
    return true;
}

// The serial target has no bridge, page, block or work-mode access. These calls report success
// without touching the port.
bool QUART_Class::writeBridgeReg(uint8_t, const uint8_t *)
{
    return true;
}

bool QUART_Class::readBridgeReg(uint8_t, uint8_t *)
{
    return true;
}

bool QUART_Class::writePageData(uint16_t, uint8_t, const uint8_t *, int32_t)
{
    return true;
}

bool QUART_Class::readPageData(uint16_t, uint8_t, uint8_t *, int32_t)
{
    return true;
}

bool QUART_Class::writeBlock(uint32_t, const uint8_t *, int32_t)
{
    return true;
}

bool QUART_Class::readBlock(uint32_t, uint8_t *, int32_t)
{
    return true;
}

bool QUART_Class::setWorkMode(int32_t)
{
    return true;
}

bool QUART_Class::checkChipId()
{
    uint16_t id = 0;
    // True only when the id read succeeds and equals ChipId.
    return readChipId(&id) && id == ChipId;
}

bool QUART_Class::writeRegister(int32_t regType, uint32_t addr, uint32_t value, int32_t width)
{
    uint8_t code = 0;
    if (!RegisterAccessCode::writeCode(regType, &code)) {
        qCDebug(lcLink, "reg type error");
        return false;
    }
    // The value is split little-endian, and width picks how many bytes are sent: width 1 sends
    // bytes[0], width 4 sends all four.
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    if (!sendCommand(code, addr, bytes, width)) {
        qCDebug(lcLink, "send data fail");
        return false;
    }
    // The pause is reached only after a successful send.
    QThread::msleep(WritePauseMs);
    return true;
}

bool QUART_Class::writeFrame(const uint8_t *frame)
{
    // Every frame is FrameSize bytes long, so the caller's buffer must hold at least that many.
    return writeData(frame, FrameSize);
}

void QUART_Class::pullPendingInput()
{
    // Without a running event loop the port only reads from the driver
    // when asked to wait.
    serialPort->waitForReadyRead(0);
}

void QUART_Class::discardReceived()
{
    serialPort->discardInput();
}

void QUART_Class::waitForAnswer(int32_t rspLen)
{
    // An error left from earlier is cleared so that it cannot end this wait at once.
    serialPort->clearError();
    const QDeadlineTimer deadline(answerTimeoutMs);
    // Polls in 1 ms steps. A ResourceError, such as a port that went away, stops the wait early;
    // rspLen 0 returns at once.
    while (serialPort->bytesAvailable() < rspLen && !deadline.hasExpired()) {
        if (!serialPort->waitForReadyRead(1) && serialPort->error() == QSerialPortPlus::ResourceError)
            break;
    }
}

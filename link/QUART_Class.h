// SPDX-License-Identifier: Apache-2.0
#ifndef QUART_CLASS_H
#define QUART_CLASS_H

#include "QHID_Basic_Class.h"
#include "UartFrameProtocol.h"

#include "QSerialPortPlus.h"
#include <QString>

// Device access over a serial port: every command is one 8-byte frame that
// starts with 0x55; a register read is answered by the raw value bytes.
class QUART_Class : public QHID_Basic_Class
{
    Q_OBJECT
public:
    static constexpr int FrameSize = UartFrameProtocol::FrameSize;
    static constexpr uint8_t FrameStart = UartFrameProtocol::FrameStart;
    static constexpr int DefaultWriteTimeoutMs = 2000;
    static constexpr int DefaultAnswerTimeoutMs = 3000;

    // The port is named and configured here but opened only by open().
    QUART_Class(const QString &portName, qint32 baudRate, QSerialPortPlus::DataBits dataBits,
                QSerialPortPlus::Parity parity, QSerialPortPlus::StopBits stopBits,
                QSerialPortPlus::FlowControl flowControl);
    ~QUART_Class() override;

    // Tests shorten the waits so time-outs can be exercised quickly.
    void setTimeouts(int writeTimeoutMs, int answerTimeoutMs);
    int writeTimeout() const { return writeTimeoutMs; }
    int answerTimeout() const { return answerTimeoutMs; }

    // The name the link was made with (a path stays a path).
    QString portName() const { return namedPort; }
    // Why the last open() failed (NoError after a successful one).
    QSerialPortPlus::SerialPortError openError() const { return lastOpenError; }
    QString openErrorText() const { return lastOpenErrorText; }

    bool isOpen() override;
    bool open() override;
    bool close() override;
    bool writeData(const uint8_t *buf, int32_t len) override;
    bool transferData(uint8_t *buf, int32_t len) override;
    bool sendCommand(uint8_t cmd, uint32_t addr, const uint8_t *data, int32_t len) override;
    bool sendCommandRead(uint8_t cmd, uint32_t addr, const uint8_t *data, int32_t len, uint8_t *rsp,
                         int32_t rspLen) override;
    bool writeReg8(int32_t regType, uint32_t addr, const uint8_t *value) override;
    bool readReg8(int32_t regType, uint32_t addr, uint8_t *value) override;
    bool writeReg32(int32_t regType, uint8_t addr, const uint32_t *value) override;
    bool readReg32(int32_t regType, uint8_t addr, uint32_t *value) override;
    bool readData(uint8_t *buf, int32_t len) override;
    bool writeBridgeReg(uint8_t addr, const uint8_t *value) override;
    bool readBridgeReg(uint8_t addr, uint8_t *value) override;
    bool writePageData(uint16_t page, uint8_t addr, const uint8_t *data, int32_t len) override;
    bool readPageData(uint16_t page, uint8_t addr, uint8_t *data, int32_t len) override;
    bool writeBlock(uint32_t addr, const uint8_t *data, int32_t len) override;
    bool readBlock(uint32_t addr, uint8_t *data, int32_t len) override;
    bool setWorkMode(int32_t mode) override;
    bool checkChipId() override;

private:
    bool writeRegister(int32_t regType, uint32_t addr, uint32_t value, int32_t width);
    bool writeFrame(const uint8_t *frame);
    void pullPendingInput();
    void discardReceived();
    void waitForAnswer(int32_t rspLen);

    int writeTimeoutMs = DefaultWriteTimeoutMs;
    int answerTimeoutMs = DefaultAnswerTimeoutMs;
    QString namedPort;
    QSerialPortPlus::SerialPortError lastOpenError = QSerialPortPlus::NoError;
    QString lastOpenErrorText;
};

#endif // QUART_CLASS_H

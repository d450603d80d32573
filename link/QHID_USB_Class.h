// SPDX-License-Identifier: Apache-2.0
#ifndef QHID_USB_CLASS_H
#define QHID_USB_CLASS_H

#include "QHID_Basic_Class.h"
#include "UsbAdapterProtocol.h"

#include <atomic>

// Link over the USB adapter (0x10C4/0x82CD): every command is one 32-byte
// HID report with report ID 6; register reads are answered in one report.
class QHID_USB_Class : public QHID_Basic_Class
{
    Q_OBJECT
public:
    QHID_USB_Class();
    ~QHID_USB_Class() override;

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

    // Fixed pauses, for adapters that need them: an answer is read 100 ms
    // after its command went out, a register write is followed by 10 ms and
    // a 32-bit read by 1 ms. Off (the default): the link waits for the answer
    // report itself, up to the same limit, and adds no pauses. May be changed
    // at any time; the next command uses the new choice.
    void setFixedPauses(bool on);
    bool fixedPauses() const;

    // One report buffer as handed to the HID table; its first 32 bytes go out.
    static constexpr int ReportBufferSize = UsbAdapterProtocol::ReportSize + 1;
    static constexpr int MaxReportLength = UsbAdapterProtocol::ReportSize;
    static constexpr int MaxCommandPayload = UsbAdapterProtocol::MaxCommandPayload;

private:
    using ReportBuffer = uint8_t[ReportBufferSize];

    int positionOfChosenAdapter() const;
    void prepareRawReport(const uint8_t *buf, int32_t len, ReportBuffer report) const;
    void prepareCommandReport(uint8_t cmd, const uint8_t *data, int32_t len, ReportBuffer report);
    bool writeReport(const ReportBuffer report);
    int readAnswer(ReportBuffer answer, uint32_t waitMs);
    bool awaitAnswer(ReportBuffer answer);
    void pauseIfFixed(unsigned long ms) const;
    bool writeThenReadAnswer(const ReportBuffer report, ReportBuffer answer);
    bool readRegisterAnswer(int32_t regType, uint8_t addr, uint8_t width, uint8_t *answer);
    bool writeRegister(int32_t regType, uint8_t addr, const uint8_t *valueBytes, uint8_t width);

    std::atomic<bool> fixedPausesOn{false};
};

#endif // QHID_USB_CLASS_H

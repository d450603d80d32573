// SPDX-License-Identifier: Apache-2.0
#ifndef QHID_BASIC_CLASS_H
#define QHID_BASIC_CLASS_H

#include "HID/Hid"
#include "LinkMode.h"

#include <QObject>
#include <atomic>
#include <cstdint>
#include <string>

class QSerialPortPlus;

// The device access interface every page uses. One implementation per link:
// QHID_USB_Class (USB adapter), QHID_SPI_Class (SPI bridge), QUART_Class
// (serial port). Register types: 1 "sfr", 2 "dig", 3 "ana".
class QHID_Basic_Class : public QObject
{
    Q_OBJECT
public:
    explicit QHID_Basic_Class(LinkMode mode);
    ~QHID_Basic_Class() override;

    // Fixed by the implementation at construction.
    LinkMode linkMode() const { return mode; }

    void setNotifyWindow(NativeWindowHandle window) { notifyWindow = window; }
    // Set by a page for the length of a multi-step operation.
    void setBusy(bool value) { busy = value; }
    bool isBusy() const { return busy; }
    // Slot (and position among the matching adapters) the USB link opened.
    uint32_t openedAdapterIndex() const { return adapterIndex; }
    // With several adapters of one kind plugged in, open() takes only the
    // one at this HID path; empty (the default) takes the first that opens.
    // Not used by the serial link.
    void setAdapterPath(const std::string &path) { adapterPath = path; }
    const std::string &chosenAdapterPath() const { return adapterPath; }

    virtual bool isOpen() = 0;
    virtual bool open() = 0;
    virtual bool close() = 0;
    virtual bool writeData(const uint8_t *buf, int32_t len) = 0;
    virtual bool transferData(uint8_t *buf, int32_t len) = 0;
    virtual bool sendCommand(uint8_t cmd, uint32_t addr, const uint8_t *data, int32_t len) = 0;
    virtual bool sendCommandRead(uint8_t cmd, uint32_t addr, const uint8_t *data, int32_t len, uint8_t *rsp,
                                 int32_t rspLen) = 0;
    virtual bool writeReg8(int32_t regType, uint32_t addr, const uint8_t *value) = 0;
    virtual bool readReg8(int32_t regType, uint32_t addr, uint8_t *value) = 0;
    virtual bool writeReg32(int32_t regType, uint8_t addr, const uint32_t *value) = 0;
    virtual bool readReg32(int32_t regType, uint8_t addr, uint32_t *value) = 0;
    virtual bool readData(uint8_t *buf, int32_t len) = 0;
    virtual bool writeBridgeReg(uint8_t addr, const uint8_t *value) = 0;
    virtual bool readBridgeReg(uint8_t addr, uint8_t *value) = 0;
    virtual bool writePageData(uint16_t page, uint8_t addr, const uint8_t *data, int32_t len) = 0;
    virtual bool readPageData(uint16_t page, uint8_t addr, uint8_t *data, int32_t len) = 0;
    virtual bool writeBlock(uint32_t addr, const uint8_t *data, int32_t len) = 0;
    virtual bool readBlock(uint32_t addr, uint8_t *data, int32_t len) = 0;
    virtual bool setWorkMode(int32_t mode) = 0;
    virtual bool checkChipId() = 0;

    // Identifier of the chip family's first member.
    static constexpr uint16_t ChipId = 0x2480;
    // Reads the chip identifier (register type 1, 0xFE high, 0xFF low byte).
    bool readChipId(uint16_t *id);

protected:
    // Room for `len` bytes, and the bytes themselves when there are any.
    static bool isPayloadValid(const uint8_t *data, int32_t len, int32_t limit);

    const LinkMode mode;
    CHid bridgeHid;
    CHidDeviceTable usbHid;
    NativeWindowHandle notifyWindow = 0;
    HidDevHandle bridgeHandle = nullptr;
    QSerialPortPlus *serialPort = nullptr;
    uint32_t adapterIndex = 0;
    std::string adapterPath;
    uint32_t sequence = 0;
    std::atomic<bool> busy{false};
    bool bridgeOpen = false;
};

#endif // QHID_BASIC_CLASS_H

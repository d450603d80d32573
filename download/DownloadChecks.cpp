// SPDX-License-Identifier: Apache-2.0
#include "DownloadChecks.h"

#include "link/LinkRequirement.h"
#include "link/QHID_Basic_Class.h"

#include <QCoreApplication>
#include <QThread>

using namespace SpiBridgeProtocol;

namespace {
// The wait between writing a request to the status register and reading the result back.
constexpr unsigned long SettleMs = 10;
// All 0xFF and none of the other patterns.
constexpr uint8_t AllValueBlank = AllValueFFBit;
} // namespace

// The device is kept as given; nothing here deletes it.
DownloadChecks::DownloadChecks(QHID_Basic_Class *device) : device(device)
{}

// Static, so a caller can test a link before any device operation. The requirement asks for the
// SPI bridge alone.
LinkRequirement DownloadChecks::linkRequirement(const QString &operation)
{
    return LinkRequirement(operation, {LinkRequirement::Kind::SpiBridge});
}

QString DownloadChecks::refusalOffBridge(const QString &operation) const
{
    const LinkRequirement requirement = linkRequirement(operation);
    // An empty text means the device's link meets the requirement.
    return requirement.isMetBy(device) ? QString() : requirement.refusalText(device);
}

// Writes `request` to the status register, waits SettleMs, then reads `reg`, which may be the
// status register itself. Returns false if either transfer fails.
bool DownloadChecks::requestAndRead(uint8_t request, uint8_t reg, uint8_t *value)
{
    if (!device->writeBridgeReg(StatusReg, &request))
        return false;
    QThread::msleep(SettleMs);
    return device->readBridgeReg(reg, value);
}

// Refuses off the bridge, sets work mode 1, then makes two CRC requests: one for the status, one
// for the all-value flags. `statusRead` is set between them, so a caller can tell whether `status`
// was read before a later step failed.
QString DownloadChecks::readCrcCheck(CrcStatus *result)
{
    const QString refused = refusalOffBridge(CrcCheckName);
    if (!refused.isEmpty())
        return refused;
    if (!device->setWorkMode(1))
        return QCoreApplication::translate("DownloadChecks", "Set download mode failed.");
    if (!requestAndRead(CrcRequest, StatusReg, &result->status))
        return QCoreApplication::translate("DownloadChecks", "Read CRC status failed.");
    result->statusRead = true;
    if (!requestAndRead(CrcRequest, AllValueReg, &result->flags))
        return QCoreApplication::translate("DownloadChecks", "Read CRC all value failed.");
    return QString();
}

QString DownloadChecks::readMbistCheck(uint8_t *status)
{
    const QString refused = refusalOffBridge(MbistCheckName);
    if (!refused.isEmpty())
        return refused;
    if (!device->setWorkMode(1))
        return QCoreApplication::translate("DownloadChecks", "Set download mode failed.");
    const uint8_t mode = MbistModeValue;
    // If the mode write fails, the MBIST request is never sent; both failures give the same text.
    if (!device->writeBridgeReg(WorkModeReg, &mode) || !requestAndRead(MbistRequest, StatusReg, status))
        return QCoreApplication::translate("DownloadChecks", "Read Mbist status failed.");
    return QString();
}

// One CRC request, then the all-value flags. Unlike the CRC check, this sets no work mode.
QString DownloadChecks::readOtpBlank(bool *blank)
{
    const QString refused = refusalOffBridge(OtpBlankCheckName);
    if (!refused.isEmpty())
        return refused;
    uint8_t flags = 0;
    if (!requestAndRead(CrcRequest, AllValueReg, &flags))
        return QCoreApplication::translate("DownloadChecks", "Read CRC all value failed.");
    *blank = (flags & AllValueMask) == AllValueBlank;
    return QString();
}

// No link refusal here; the device's own chip-ID check decides.
QString DownloadChecks::checkChipId()
{
    return device->checkChipId() ? QString() : QString(ChipIdFailureText);
}

QString DownloadChecks::writeRegister(uint32_t address, uint32_t value)
{
    const QString refused = refusalOffBridge(RegWriteName);
    if (!refused.isEmpty())
        return refused;
    // Only the low byte of the address and of the value are sent. For example, value 0x1234 writes
    // 0x34.
    const uint8_t byte = uint8_t(value);
    return device->writeBridgeReg(uint8_t(address), &byte)
               ? QString()
               : QCoreApplication::translate("DownloadChecks", "Write fail.");
}

QString DownloadChecks::readRegister(uint32_t address, uint8_t *value)
{
    const QString refused = refusalOffBridge(RegReadName);
    if (!refused.isEmpty())
        return refused;
    return device->readBridgeReg(uint8_t(address), value) ? QString()
                                                          : QCoreApplication::translate("DownloadChecks", "Read fail.");
}

// Refuses off the bridge, sets download mode, writes both OTP keys in order, then writes the word
// as four bytes, low byte first. For example, 0x11223344 goes as 44 33 22 11.
QString DownloadChecks::writeOtpWord(uint32_t address, uint32_t value)
{
    const QString refused = refusalOffBridge(OtpWriteName);
    if (!refused.isEmpty())
        return refused;
    if (!device->setWorkMode(1))
        return QCoreApplication::translate("DownloadChecks", "Set download mode fail.");
    const uint8_t key1 = OtpKey1;
    if (!device->writeBridgeReg(OtpKeyReg1, &key1))
        return "write status register(0xA5) fail";
    const uint8_t key2 = OtpKey2;
    if (!device->writeBridgeReg(OtpKeyReg2, &key2))
        return "write status register(0xC3) fail";
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    return device->writeBlock(address, bytes, 4) ? QString()
                                                 : QCoreApplication::translate("DownloadChecks", "Write fail.");
}

QString DownloadChecks::readOtpByte(uint32_t address, uint8_t *value)
{
    const QString refused = refusalOffBridge(OtpReadName);
    if (!refused.isEmpty())
        return refused;
    if (!device->setWorkMode(1))
        return QCoreApplication::translate("DownloadChecks", "Set download mode fail.");
    // A single byte through the block read.
    return device->readBlock(address, value, 1) ? QString()
                                                : QCoreApplication::translate("DownloadChecks", "Read fail.");
}

// Appends one "\r\n"-ended line per set flag, in the order AA, 55, FF, 00.
QString DownloadChecks::allValueText(uint8_t flags)
{
    QString text;
    if (flags & AllValueAABit)
        text += "All 0xAA\r\n";
    if (flags & AllValue55Bit)
        text += "All 0x55\r\n";
    if (flags & AllValueFFBit)
        text += "All 0xFF\r\n";
    if (flags & AllValue00Bit)
        text += "All 0x00\r\n";
    return text;
}

// Parses from the start and stops at the first digit outside the base. For example, "-0x1F" gives
// -31, "12ab" gives 12, "0xZZ" gives 0, and "+" gives 0. Characters outside Latin-1 also stop the
// parse.
int64_t DownloadChecks::parseNumber(const QString &text)
{
    QString rest = text.trimmed();
    bool negative = false;
    if (rest.startsWith('+') || rest.startsWith('-')) {
        negative = rest.startsWith('-');
        rest.remove(0, 1);
    }
    int base = 10;
    if (rest.startsWith("0x") || rest.startsWith("0X")) {
        base = 16;
        rest.remove(0, 2);
    }
    int64_t value = 0;
    for (const QChar c : rest) {
        const char ch = c.toLatin1();
        int digit = -1;
        if (ch >= '0' && ch <= '9')
            digit = ch - '0';
        else if (ch >= 'a' && ch <= 'f')
            digit = ch - 'a' + 10;
        else if (ch >= 'A' && ch <= 'F')
            digit = ch - 'A' + 10;
        if (digit < 0 || digit >= base)
            break;
        // The fields hold at most 8 hex digits; the cap only keeps junk from overflowing.
        if (value > (INT64_MAX - digit) / base)
            break;
        value = value * base + digit;
    }
    return negative ? -value : value;
}

// The done bit is tested first, so a set pass bit still reads "not done" without it. Flags follow
// after "; ", for example "CRC check: pass; All 0xFF". With two flags, a "\r\n" stays between
// them.
QString DownloadChecks::CrcStatus::resultText() const
{
    QString text = QString("CRC check: %1").arg(!done() ? "not done" : passed() ? "pass" : "fail");
    const QString allValue = allValueText(flags).trimmed();
    if (!allValue.isEmpty())
        text += "; " + allValue;
    return text;
}

QString DownloadChecks::MbistStatus::resultText() const
{
    // The text uses only the done and pass bits; the fail bit counts in ok() alone.
    return QString("MBIST: %1").arg(!done() ? "not done" : passed() ? "pass" : "fail");
}

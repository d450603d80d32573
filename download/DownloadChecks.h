// SPDX-License-Identifier: Apache-2.0
#ifndef DOWNLOADCHECKS_H
#define DOWNLOADCHECKS_H

#include "link/SpiBridgeProtocol.h"

#include <QString>

#include <cstdint>

class LinkRequirement;
class QHID_Basic_Class;

// The chip checks and single accesses of the download page's "Debug" group,
// as sequences of device operations a command-line tool can run as well.
// Each returns the failure line of the transfer that failed, or an empty
// string on success. The caller holds the device's busy flag.
class DownloadChecks
{
public:
    // Names the refusals give the operations.
    static constexpr const char *CrcCheckName = QT_TRANSLATE_NOOP("LinkRequirement", "The CRC check");
    static constexpr const char *MbistCheckName = QT_TRANSLATE_NOOP("LinkRequirement", "The Mbist check");
    static constexpr const char *OtpBlankCheckName = QT_TRANSLATE_NOOP("LinkRequirement", "The OTP blank check");
    static constexpr const char *RegWriteName = QT_TRANSLATE_NOOP("LinkRequirement", "REG Write");
    static constexpr const char *RegReadName = QT_TRANSLATE_NOOP("LinkRequirement", "REG Read");
    static constexpr const char *OtpWriteName = QT_TRANSLATE_NOOP("LinkRequirement", "OTP Write");
    static constexpr const char *OtpReadName = QT_TRANSLATE_NOOP("LinkRequirement", "OTP Read");

    explicit DownloadChecks(QHID_Basic_Class *device);

    struct CrcStatus
    {
        uint8_t status = 0;
        uint8_t flags = 0; // all-value flags
        bool statusRead = false;

        bool done() const { return status & SpiBridgeProtocol::CrcDoneBit; }
        bool passed() const { return status & SpiBridgeProtocol::CrcPassBit; }
        bool ok() const { return done() && passed(); }
        // "CRC check: not done", "CRC check: pass" or "... fail", and the all-value flags.
        QString resultText() const;
    };
    struct MbistStatus
    {
        uint8_t bits = 0;

        bool done() const { return bits & SpiBridgeProtocol::MbistDoneBit; }
        bool passed() const { return bits & SpiBridgeProtocol::MbistPassBit; }
        bool failed() const { return bits & SpiBridgeProtocol::MbistFailBit; }
        bool ok() const { return done() && passed() && !failed(); }
        // "MBIST: not done", "MBIST: pass" or "MBIST: fail".
        QString resultText() const;
    };
    // Download mode, CRC status, all-value flags. On failure `result`
    // holds what was read before it.
    QString readCrcCheck(CrcStatus *result);
    // Download mode, MBIST start, status (bit 7 done, bit 6 pass, bit 5 fail).
    QString readMbistCheck(uint8_t *status);
    // CRC request, then the all-value flags: blank when the OTP reads all
    // 0xFF and nothing else.
    QString readOtpBlank(bool *blank);
    // The chip identifier as the link reads it (every link can: the SPI
    // bridge after selecting its register mode); "Read chip id fail,Please
    // check." when it does not answer or names no chip of the family.
    QString checkChipId();

    static constexpr const char *ChipIdFailureText = "Read chip id fail,Please check.";

    // Bridge registers, OTP and the work mode are reached through the SPI
    // bridge only; on another link each operation refuses before it sends.
    static LinkRequirement linkRequirement(const QString &operation);

    QString writeRegister(uint32_t address, uint32_t value);
    QString readRegister(uint32_t address, uint8_t *value);
    QString writeOtpWord(uint32_t address, uint32_t value);
    QString readOtpByte(uint32_t address, uint8_t *value);

    // One log entry naming every all-value flag that is set; empty for none.
    static QString allValueText(uint8_t flags);
    // Optional sign, "0x"/"0X" for hexadecimal, digits up to the first one
    // outside the base; an empty text is 0.
    static int64_t parseNumber(const QString &text);

private:
    // The refusal text when the link is not the SPI bridge, else empty.
    QString refusalOffBridge(const QString &operation) const;
    bool requestAndRead(uint8_t request, uint8_t reg, uint8_t *value);

    QHID_Basic_Class *device;
};

#endif // DOWNLOADCHECKS_H

// SPDX-License-Identifier: Apache-2.0
#ifndef KMODCALIBRATION_H
#define KMODCALIBRATION_H

#include "RfProcedure.h"

#include <QJsonObject>
#include <QString>

#include <cstdint>

class RegisterSequence;

// KMOD calibration of the chip for one data rate: a fixed register set-up,
// a count measured after bit 0 of 0x59 rises, and the code computed from
// it written to 0x5A bit 0 (code bit 8) and 0x5B (code bits 7..0). Runs
// synchronously in the calling thread; reports through message().
class KmodCalibration : public RfProcedure
{
    Q_OBJECT
public:
    enum class Rate { Rate2M, Rate1M, Rate250K };

    explicit KmodCalibration(QHID_Basic_Class *device, QObject *parent = nullptr);

    bool run(Rate rate);

    // 2M and 1M read a 32-bit register, which the SPI bridge cannot; 250K
    // only writes 32-bit registers.
    static LinkRequirement linkRequirement(Rate rate);

    // Count measured and code computed by the last run that got that far.
    uint32_t lastCount() const { return measuredCount; }
    uint32_t lastCode() const { return storedCode; }
    // The code reached the chip (0x5A bit 0 and 0x5B written).
    bool codeWritten() const { return codeStored; }
    // "codeWritten", and "count" and "code" once the count was measured.
    QJsonObject figures() const;
    // The run in one line: count, code and the registers written, pass or
    // fail and why.
    QString resultSummaryLine(Rate rate, bool ok, const QString &failure) const;

    // "2M", "1M" or "250K".
    static QString rateName(Rate rate);
    static bool rateFromName(const QString &name, Rate *rate);
    static uint32_t countFrom(uint8_t high, uint8_t low, uint8_t highMask);
    // Divisor / count truncated, 0 for a count of 0; only bits 8..0 are used.
    static uint32_t codeFrom(double divisor, uint32_t count);

private:
    struct FastRate;
    struct CorePauses;

    bool runFastRate(RegisterSequence &seq, const FastRate &rate);
    bool run250K(RegisterSequence &seq);
    bool measureAndStore(RegisterSequence &seq, const CorePauses &pauses, uint8_t highMask, double divisor,
                         bool logCount);

    uint32_t measuredCount = 0;
    uint32_t storedCode = 0;
    bool countMeasured = false;
    bool codeStored = false;
};

#endif // KMODCALIBRATION_H

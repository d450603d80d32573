// SPDX-License-Identifier: Apache-2.0
#include "KmodCalibration.h"

#include <QCoreApplication>

#include "RegisterSequence.h"
#include "RfTestLog.h"

namespace {
// The count is split over 0x3E (upper bits, masked per rate) and 0x3F (low byte).
constexpr uint8_t countHighReg = 0x3E;
constexpr uint8_t countLowReg = 0x3F;
constexpr uint8_t triggerReg = 0x59;
constexpr uint8_t codeHighReg = 0x5A;
constexpr uint8_t codeLowReg = 0x5B;
// Nine bits: the code can be at most 0x1FF, bit 8 for 0x5A and bits 7..0 for 0x5B.
constexpr uint32_t codeBits = 0x1FF;
} // namespace

// Constants and pauses of the 2M and 1M calibrations.
struct KmodCalibration::FastRate
{
    // Numerator of the code: code = divisor / measured count.
    double divisor;
    uint8_t rfSetup; // register 0x06
    // Wait after several set-up writes and after reading the count; afterTriggerMs is the wait
    // once bit 0 of 0x59 is set.
    int longPauseMs;
    int afterTriggerMs;
};

// The wait after each named step of measureAndStore; afterCountLow is only honoured when above 0.
struct KmodCalibration::CorePauses
{
    int afterRead59;
    int afterClear59;
    int afterSet59;
    int afterCountHigh;
    int afterCountLow;
    int afterRead5A;
    int afterWrite5A;
};

KmodCalibration::KmodCalibration(QHID_Basic_Class *device, QObject *parent) : RfProcedure(device, parent)
{}

QString KmodCalibration::rateName(Rate rate)
{
    switch (rate) {
    case Rate::Rate2M: return QStringLiteral("2M");
    case Rate::Rate1M: return QStringLiteral("1M");
    case Rate::Rate250K: return QStringLiteral("250K");
    }
    // Reached only for a value outside the three enumerators.
    return QString();
}

bool KmodCalibration::rateFromName(const QString &name, Rate *rate)
{
    // The match ignores case, so "250k" gives Rate250K; on no match *rate is left untouched.
    for (Rate candidate : {Rate::Rate2M, Rate::Rate1M, Rate::Rate250K}) {
        if (name.compare(rateName(candidate), Qt::CaseInsensitive) == 0) {
            *rate = candidate;
            return true;
        }
    }
    return false;
}

uint32_t KmodCalibration::countFrom(uint8_t high, uint8_t low, uint8_t highMask)
{
    // highMask sets how many upper bits count: high 0x1A, low 0x40 with mask 0x03 give 0x240
    // (576), with 0x1F give 0x1A40.
    return uint32_t(high & highMask) << 8 | low;
}

uint32_t KmodCalibration::codeFrom(double divisor, uint32_t count)
{
    // A count of 0 gives code 0 rather than dividing by zero.
    if (count == 0)
        return 0;
    // For 2M, 153600 / 600 gives 256, code 0x100: bit 8 set, low byte 0x00.
    return static_cast<uint32_t>(divisor / count) & codeBits;
}

LinkRequirement KmodCalibration::linkRequirement(Rate rate)
{
    using Kind = LinkRequirement::Kind;
    const QString name = QStringLiteral("KMOD %1").arg(rateName(rate));
    if (rate == Rate::Rate250K)
        return LinkRequirement(name, {Kind::UsbAdapter, Kind::SpiBridge, Kind::SerialPort});
    return LinkRequirement(name, {Kind::UsbAdapter, Kind::SerialPort});
}

bool KmodCalibration::run(Rate rate)
{
    // Results are reset before the link check so a refused or failed run never reports an earlier
    // count or code.
    measuredCount = 0;
    storedCode = 0;
    countMeasured = false;
    codeStored = false;
    if (!linkCanRun(linkRequirement(rate)))
        return false;
    RegisterSequence seq(device, pause);
    bool ok = false;
    switch (rate) {
    // 1M uses half the 2M divisor, rfSetup 0x07 instead of 0x0F and longer waits.
    case Rate::Rate2M: ok = runFastRate(seq, {153600.0, 0x0F, 10, 20}); break;
    case Rate::Rate1M: ok = runFastRate(seq, {76800.0, 0x07, 50, 50}); break;
    case Rate::Rate250K: ok = run250K(seq); break;
    }
    if (!ok) {
        // The 250K procedure names no step in the log; the debug output does.
        if (rate != Rate::Rate250K)
            emit message(seq.failure());
        qCWarning(lcRfTest) << "KMOD" << rateName(rate) << "stopped:" << seq.failure();
    }
    emit message(ok ? QCoreApplication::translate("KmodCalibration", "KMOD calibration %1 OK.").arg(rateName(rate))
                    : QCoreApplication::translate("KmodCalibration", "KMOD calibration %1 fail.").arg(rateName(rate)));
    emit message(resultSummaryLine(rate, ok, seq.failure()));
    return ok;
}

bool KmodCalibration::runFastRate(RegisterSequence &s, const FastRate &r)
{
    // Every step is joined by &&, so the first failing read or write ends the run and names the
    // failure in the sequence.
    const int longMs = r.longPauseMs;
    // 0x5A and 0x5C get bit 0 set by read-modify-write, 0x05 loses bit 30, and 0x02 is written
    // again with bit 31 added; the 10-bit count (mask 0x03) is then logged.
    return s.write8(0x00, 0x0E, 1) && s.write8(0x35, 0x01, 1) && s.write8(0x22, 0x90, 1) && s.write8(0x05, 0x00, 1)
           && s.write8(0x06, r.rfSetup, longMs) && s.read8(codeHighReg, 1)
           && s.write8(codeHighReg, s.value8() | 0x01, 1) && s.write8(codeLowReg, 0x00, longMs) && s.read8(0x5C, 1)
           && s.write8(0x5C, s.value8() | 0x01, 1) && s.write8(0x5D, 0x00, 1) && s.write8(0x5E, 0x00, 1)
           && s.write8(0x5F, 0x00, longMs) && s.read32(0x05, 1) && s.write32(0x05, s.value32() & 0xBFFFFFFFu, 1)
           && s.write32(0x02, 0x2F42A000u, 1) && s.write32(0x02, 0xAF42A000u, longMs)
           && measureAndStore(s, {1, 1, r.afterTriggerMs, longMs, longMs, 1, 1}, 0x03, r.divisor, true);
}

bool KmodCalibration::run250K(RegisterSequence &s)
{
    // 0x22 bit 7 and 0x63 bit 5 are set, 0x01 is written twice differing only in bit 9, and the
    // count is 13 bits (mask 0x1F) over 40960 and not logged.
    const bool calibrated =
        s.write8(0x00, 0x0E) && s.write8(0x35, 0x01) && s.read8(0x22) && s.write8(0x22, s.value8() | 0x80)
        && s.write8(0x05, 0x00) && s.write8(0x06, 0x27) && s.write32(0x02, 0x401A0000u) && s.read8(0x63)
        && s.write8(0x63, s.value8() | 0x20) && s.write32(0x01, 0x883DFE80u, 10) && s.write32(0x01, 0x883DFC80u)
        && s.write32(0x02, 0x401A0003u) && s.read8(codeHighReg) && s.write8(codeHighReg, s.value8() | 0x01)
        && s.write8(codeLowReg, 0x00) && s.read8(0x5C) && s.write8(0x5C, s.value8() | 0x01) && s.write8(0x5D, 0x00)
        && measureAndStore(s, {0, 10, 100, 0, 0, 0, 0}, 0x1F, 40960.0, false);
    // Closing phase: undo the set-up bits.
    return calibrated && s.read8(0x63) && s.write8(0x63, s.value8() & 0xDF) && s.read8(0x22)
           && s.write8(0x22, s.value8() & 0x7F) && s.write32(0x02, 0x409A0000u) && s.read8(triggerReg)
           && s.write8(triggerReg, s.value8() & 0xFE) && s.write8(0x5E, 0x05) && s.write8(0x5F, 0x1E);
}

// Bit 0 of 0x59 goes from 0 to 1, the chip measures, and the code computed
// from its count goes to 0x5A bit 0 and 0x5B.
bool KmodCalibration::measureAndStore(RegisterSequence &s, const CorePauses &p, uint8_t highMask, double divisor,
                                      bool logCount)
{
    // Bit 0 of 0x59 is read first so the other bits of the register are kept through both writes.
    if (!(s.read8(triggerReg, p.afterRead59)))
        return false;
    // Clearing bit 0 before setting it makes a rising edge even when the bit was already 1.
    const uint8_t cleared = s.value8() & 0xFE;
    if (!(s.write8(triggerReg, cleared, p.afterClear59) && s.write8(triggerReg, cleared | 0x01, p.afterSet59)
          && s.read8(countHighReg, p.afterCountHigh)))
        return false;
    const uint8_t high = s.value8();
    if (!s.read8(countLowReg))
        return false;
    // The count is recorded before the code is written, so a failed write still reports what was
    // measured.
    const uint32_t count = countFrom(high, s.value8(), highMask);
    measuredCount = count;
    countMeasured = true;
    if (logCount)
        emit message(QString::number(count));
    if (p.afterCountLow > 0)
        pause(p.afterCountLow);
    const uint32_t code = codeFrom(divisor, count);
    storedCode = code;
    // Bit 8 of the code replaces bit 0 of 0x5A, keeping its other bits; codeStored is true only
    // when all three steps succeed.
    codeStored = s.read8(codeHighReg, p.afterRead5A)
                 && s.write8(codeHighReg, uint8_t((s.value8() & 0xFE) | (code >> 8)), p.afterWrite5A)
                 && s.write8(codeLowReg, uint8_t(code & 0xFF));
    return codeStored;
}

QString KmodCalibration::resultSummaryLine(Rate rate, bool ok, const QString &failure) const
{
    // Code 0x100 reads "code 0x100 written (0x5a bit 0 = 1, 0x5b = 0x00)"; the code is padded to
    // three hex digits.
    QString line = tr("KMOD %1 result: ").arg(rateName(rate));
    line += countMeasured ? tr("count %1").arg(measuredCount) : tr("count not measured");
    if (codeStored)
        line += tr(", code 0x%1 written (0x5a bit 0 = %2, 0x5b = 0x%3)")
                    .arg(storedCode, 3, 16, QChar('0'))
                    .arg(storedCode >> 8)
                    .arg(storedCode & 0xFF, 2, 16, QChar('0'));
    else
        line += tr(", no code written");
    if (ok)
        return line + tr(", pass.");
    return line + tr(", fail: %1").arg(failure);
}

QJsonObject KmodCalibration::figures() const
{
    // A count and code can be present with codeWritten false when the register writes failed after
    // measuring.
    QJsonObject object{{"codeWritten", codeStored}};
    if (countMeasured) {
        object.insert("count", qint64(measuredCount));
        object.insert("code", qint64(storedCode));
    }
    return object;
}

// SPDX-License-Identifier: Apache-2.0
#include "BerTest.h"

#include <QCoreApplication>

#include "RegisterSequence.h"
#include "RfTestLog.h"

namespace {
// Run sets bit 7 here before the set-up, later adds bit 5 and then bit 6, and writes 0 once the
// counts are logged.
constexpr uint8_t controlReg = 0x22;
// Each counter spans four registers read downward from these, so the total is 0x4B..0x48 and the
// error count 0x4F..0x4C.
constexpr uint8_t totalHighestReg = 0x4B;
constexpr uint8_t errorHighestReg = 0x4F;
} // namespace

BerTest::BerTest(QHID_Basic_Class *device, QObject *parent) : RfProcedure(device, parent)
{}

double BerTest::berPercent(uint32_t total, uint32_t errors)
{
    // A total of 0 gives 0 instead of a division by zero; 3 errors in 2000 give 0.15.
    return total == 0 ? 0.0 : double(errors) / double(total) * 100.0;
}

QString BerTest::resultLine(uint32_t total, uint32_t errors)
{
    return QCoreApplication::translate("BerTest", "Read BER--Total count=%1,Error count=%2,BER=%3%.")
        .arg(total)
        .arg(errors)
        .arg(berPercent(total, errors), 0, 'f', 3);
}

// Four registers from the highest down, most significant byte first.
bool BerTest::readCounter(RegisterSequence &s, uint8_t highestReg, uint32_t *value)
{
    *value = 0;
    // Each byte shifts the earlier ones up, so 0x00, 0x01, 0x02, 0x03 read from 0x4B down give
    // 0x00010203. A failed read leaves *value holding only the bytes read so far.
    for (int i = 0; i < 4; ++i) {
        if (!s.read8(uint8_t(highestReg - i)))
            return false;
        *value = *value << 8 | s.value8();
    }
    return true;
}

bool BerTest::runSteps(RegisterSequence &s)
{
    // The && chain stops at the first step that fails, leaving its reason in the sequence. As the
    // one-second wait before bit 6 shows, the third argument of write8 is the wait after that
    // step.
    if (!(s.write8(controlReg, 0x80) && s.write8(0x00, 0x0F) && s.write8(0x35, 0x00, 1) && s.write8(0x35, 0x01)
          && s.write8(0x0B, 0x02) && s.write8(0x0A, 0x95) && s.write8(0x09, 0xE5) && s.write8(0x08, 0xDC)
          && s.write8(0x07, 0x0E, 100) && s.read8(controlReg)))
        return false;
    // 0x22 is read back so that bit 5 is added to whatever the chip holds, including bit 7 written
    // at the start.
    const uint8_t started = s.value8() | 0x20;
    // The read flags are set inside the chain so that a failure at the error counter still lets
    // the summary report the total that was read.
    return s.write8(controlReg, started, 1000) && s.write8(controlReg, started | 0x40, 100)
           && (totalRead = readCounter(s, totalHighestReg, &total))
           && (countsRead = readCounter(s, errorHighestReg, &errors));
}

bool BerTest::fail(const QString &reason)
{
    // A non-empty reason is what makes passed() false, even when both counts were read.
    failureReason = reason;
    emit message(QCoreApplication::translate("BerTest", "Read BER fail."));
    emit message(resultSummaryLine());
    return false;
}

QString BerTest::resultSummaryLine() const
{
    const QString notRead = tr("not read");
    QString line =
        tr("BER result: total count %1, error count %2")
            .arg(totalRead ? QString::number(total) : notRead, countsRead ? QString::number(errors) : notRead);
    // No rate is shown for a total of 0, where berPercent would report a misleading 0.
    if (countsRead && total > 0)
        line += tr(", BER %1%").arg(berPercent(total, errors), 0, 'f', 3);
    if (passed())
        return line + tr(", pass: both counters read and counting stopped.");
    return line + tr(", fail: %1").arg(failureReason);
}

LinkRequirement BerTest::linkRequirement()
{
    using Kind = LinkRequirement::Kind;
    return LinkRequirement(QStringLiteral("BerTest"), {Kind::UsbAdapter, Kind::SpiBridge, Kind::SerialPort});
}

bool BerTest::run()
{
    total = 0;
    errors = 0;
    totalRead = false;
    countsRead = false;
    failureReason.clear();
    // Figures are reset before the link check, so a refused link leaves nothing from an earlier
    // run.
    if (!linkCanRun(linkRequirement()))
        return false;
    RegisterSequence seq(device, pause);
    if (!runSteps(seq)) {
        qCWarning(lcRfTest) << "BER stopped:" << seq.failure();
        return fail(seq.failure());
    }
    // Both counters were read here, so figures() still reports the zero counts alongside the
    // failure.
    if (total == 0) {
        emit message(QCoreApplication::translate("BerTest", "BER--Total count:0,fail."));
        return fail(tr("the chip counted nothing (total count 0)."));
    }
    emit message(resultLine(total, errors));
    // Writing 0 to 0x22 ends the counting; only after this does the run count as passed.
    if (!seq.write8(controlReg, 0x00)) {
        qCWarning(lcRfTest) << "BER stopped:" << seq.failure();
        return fail(seq.failure());
    }
    emit message(QCoreApplication::translate("BerTest", "Read BER end."));
    emit message(resultSummaryLine());
    return true;
}

QJsonObject BerTest::figures() const
{
    QJsonObject object{{"pass", passed()}};
    if (countsRead) {
        object.insert("total", qint64(total));
        object.insert("errors", qint64(errors));
        object.insert("berPercent", berPercent(total, errors));
    }
    return object;
}

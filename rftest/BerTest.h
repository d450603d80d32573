// SPDX-License-Identifier: Apache-2.0
#ifndef BERTEST_H
#define BERTEST_H

#include "RfProcedure.h"

#include <QJsonObject>
#include <QString>

#include <cstdint>

class RegisterSequence;

// One bit-error-rate reading: a fixed register set-up, bit 5 and one
// second later bit 6 of 0x22 set, then the total count (0x4B..0x48) and
// the error count (0x4F..0x4C) read and logged with the rate in percent.
// Runs synchronously in the calling thread; reports through message().
class BerTest : public RfProcedure
{
    Q_OBJECT
public:
    explicit BerTest(QHID_Basic_Class *device, QObject *parent = nullptr);

    bool run();

    // 8-bit chip registers only, which every link carries.
    static LinkRequirement linkRequirement();

    // Counts of the last run that got as far as reading them.
    uint32_t totalCount() const { return total; }
    uint32_t errorCount() const { return errors; }
    // Errors per total in percent (0 when the total is 0).
    static double berPercent(uint32_t total, uint32_t errors);
    static QString resultLine(uint32_t total, uint32_t errors);
    // The run in one line: the counts read, the rate, pass or fail and why.
    QString resultSummaryLine() const;
    bool passed() const { return failureReason.isEmpty() && countsRead; }
    // Why the last run failed; empty when it passed.
    const QString &failure() const { return failureReason; }
    // "pass", and "total", "errors" and "berPercent" once both counts were read.
    QJsonObject figures() const;

private:
    bool readCounter(RegisterSequence &seq, uint8_t highestReg, uint32_t *value);
    bool runSteps(RegisterSequence &seq);
    bool fail(const QString &reason);

    uint32_t total = 0;
    uint32_t errors = 0;
    bool totalRead = false;
    bool countsRead = false;
    QString failureReason;
};

#endif // BERTEST_H

#ifndef BERTEST_H
#define BERTEST_H

#include "RfPause.h"

#include <QObject>
#include <QString>

#include <cstdint>

class QHID_Basic_Class;
class RegisterSequence;

// One bit-error-rate reading: a fixed register set-up, bit 5 and one
// second later bit 6 of 0x22 set, then the total count (0x4B..0x48) and
// the error count (0x4F..0x4C) read and logged with the rate in percent.
// Runs synchronously in the calling thread; reports through message().
class BerTest : public QObject
{
    Q_OBJECT
public:
    explicit BerTest(QHID_Basic_Class *device, QObject *parent = nullptr);
    void setPause(RfPause pause);

    bool run();

    // Counts of the last run that got as far as reading them.
    uint32_t totalCount() const { return total; }
    uint32_t errorCount() const { return errors; }
    // Errors per total in percent (0 when the total is 0).
    static double berPercent(uint32_t total, uint32_t errors);
    static QString resultLine(uint32_t total, uint32_t errors);

signals:
    void message(const QString &text);

private:
    bool readCounter(RegisterSequence &seq, uint8_t highestReg, uint32_t *value);
    bool runSteps(RegisterSequence &seq);
    bool fail();

    QHID_Basic_Class *device;
    RfPause pause;
    uint32_t total = 0;
    uint32_t errors = 0;
};

#endif // BERTEST_H

// SPDX-License-Identifier: Apache-2.0
// Reading all registers of a bank over the SPI bridge with each named fault
// of the bridge at every report position: the command stops at the register
// the fault hit, reads nothing after it, frees the device, and reads all
// registers again once the fault is cleared.
#include "link/QHID_SPI_Class.h"
#include "regs/RegBank.h"
#include "sim/SimBench.h"

#include <QtTest>

#include <memory>

namespace {
// The bridge carries 8-bit register reads: the 8-bit fixture bank.
const QString dig8File = QStringLiteral(REG_FIXTURES "/rf_dig_8bit.ini");
const uint8_t digAddr[] = {0x20, 0x21, 0x22};
using Fault = SimSpiBridge::Fault;

quint32 chipValue(int row)
{
    return 0x30u + quint32(row);
}

struct Bench
{
    SimBench sim;
    SimHidDevice *bridgeDevice = nullptr;
    std::unique_ptr<QHID_SPI_Class> link = std::make_unique<QHID_SPI_Class>();
    std::unique_ptr<RegBank> bank = std::make_unique<RegBank>(dig8File);

    Bench()
    {
        bridgeDevice = sim.plugBridge();
        link->setNotifyWindow(NativeWindowHandle(0x1234));
        link->open();
        bank->access().setDevice(link.get());
    }
};
} // namespace

class TestRegReadAllFaults : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void faultAtEveryReport_data();
    void faultAtEveryReport();

private:
    int rowOfReport(int k) const;
    QVector<int> firstReport;
    int totalReports = 0;
    int registers = 0;
};

// A clean read of all registers: where each register's reports begin.
void TestRegReadAllFaults::initTestCase()
{
    Bench bench;
    registers = bench.bank->count();
    QCOMPARE(registers, int(sizeof digAddr));
    const int before = bench.sim.bridgeModel().reportsReceived();
    connect(bench.bank.get(), &RegBank::accessing, this,
            [&](int) { firstReport << bench.sim.bridgeModel().reportsReceived() - before; });
    QVERIFY(bench.bank->readAll().ok());
    totalReports = bench.sim.bridgeModel().reportsReceived() - before;
    QCOMPARE(firstReport.size(), registers);
    QVERIFY(totalReports > registers);
}

// The register whose access sends report k.
int TestRegReadAllFaults::rowOfReport(int k) const
{
    int row = 0;
    while (row + 1 < firstReport.size() && firstReport.at(row + 1) <= k)
        ++row;
    return row;
}

void TestRegReadAllFaults::faultAtEveryReport_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("position");
    const struct
    {
        const char *name;
        Fault fault;
    } faults[] = {{"no answer", Fault::NoAnswer},
                  {"wrong answer", Fault::WrongAnswer},
                  {"unplug", Fault::Unplug},
                  {"write fails", Fault::WriteFails}};
    for (const auto &fault : faults) {
        for (int k = 0; k < totalReports; ++k)
            QTest::addRow("%s at %d", fault.name, k) << int(fault.fault) << k;
    }
}

void TestRegReadAllFaults::faultAtEveryReport()
{
    QFETCH(int, fault);
    QFETCH(int, position);
    Bench bench;
    for (int row = 0; row < registers; ++row)
        bench.sim.chip().setReg8(bench.bank->regType(), digAddr[row], uint8_t(chipValue(row)));
    bench.sim.bridgeModel().injectFault(Fault(fault), position);
    QSignalSpy failures(&bench.bank->access(), &RegAccess::failed);

    const RegSequenceResult result = bench.bank->readAll();

    const int hitRow = rowOfReport(position);
    QVERIFY(!bench.link->isBusy());
    if (Fault(fault) == Fault::WrongAnswer) {
        // A read's answer is the register's bytes and nothing else: no echo
        // or check to tell a garbled one from a good one. The command ends
        // normally; what it read from the hit register on is not trusted.
        QVERIFY(result.ok());
        QCOMPARE(failures.size(), 0);
        QCOMPARE(result.lastRow, registers - 1);
        return;
    }
    QVERIFY(!result.ok());
    // A one-off fault stops the register it hit; a lasting one may show only
    // at the next report whose answer is checked.
    if (Fault(fault) == Fault::Unplug || Fault(fault) == Fault::WriteFails)
        QCOMPARE(result.failedRow, hitRow);
    else
        QVERIFY2(result.failedRow >= hitRow, qPrintable(QString::number(result.failedRow)));
    QCOMPARE(result.lastRow, result.failedRow);
    QCOMPARE(result.failedName, bench.bank->entry(result.failedRow).name);
    QCOMPARE(failures.size(), 1);
    QVERIFY(!bench.link->isBusy());
    for (int row = 0; row < result.failedRow; ++row)
        QCOMPARE(bench.bank->record(row)->current, chipValue(row));
    for (int row = result.failedRow + 1; row < registers; ++row)
        QVERIFY2(!bench.bank->record(row) || bench.bank->record(row)->current != chipValue(row),
                 "a register after the failure was read");

    bench.sim.bridgeModel().clearFaults();
    if (!bench.bridgeDevice->isPlugged()) {
        bench.bridgeDevice = bench.sim.plugBridge();
        bench.link->close();
        QVERIFY(bench.link->open());
    }
    QVERIFY(bench.bank->readAll().ok());
    for (int row = 0; row < registers; ++row)
        QCOMPARE(bench.bank->record(row)->current, chipValue(row));
}

QTEST_GUILESS_MAIN(TestRegReadAllFaults)
#include "tst_regreadallfaults.moc"

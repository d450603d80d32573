// SPDX-License-Identifier: Apache-2.0
// "Read all" on the register pages, pressed as the engineer presses it, with
// each named fault of the adapter at every register: one box over the
// register hit, nothing read after it, the registers before it shown with
// the chip's values, the device free again, and a clean read of all
// registers once the fault is cleared.
#include "support/ModalDialogAnswerer.h"
#include "link/QHID_SPI_Class.h"
#include "link/QHID_USB_Class.h"
#include "regs/QBinLineEdit.h"
#include "regs/QRegWidget.h"
#include "regs/QRegWidget8.h"
#include "regs/RegBank.h"
#include "regs/qbinlineedit8.h"
#include "sim/SimBench.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <memory>
#include <chrono>

namespace {
const QString anaFile = QStringLiteral(REG_FIXTURES "/rf_ana_bank.ini");
const QString dig8File = QStringLiteral(REG_FIXTURES "/rf_dig_8bit.ini");
// Well past the host's wait for a register answer (USB adapter, bridge).
constexpr std::chrono::milliseconds lateAnswerDelay{1000};
constexpr std::chrono::milliseconds lateBridgeAnswerDelay{1500};

// The 32-bit page needs the USB adapter: the bridge has no 32-bit read.
enum class PageKind { Bits32OverUsb, Bits8OverUsb, Bits8OverBridge };

enum class Fault {
    UsbStalled,     // the register's command stalls: the host's write fails
    UsbUnanswered,  // the register's read gets no answer
    UsbWrongAnswer, // answers garbled from the register on
    UsbUnplug,      // the adapter is pulled as the register is reached
    UsbLateAnswer,  // the register's answer comes after the host gave up on it
    BridgeNoAnswer, // the bridge's own named faults, at report j of the register's access
    BridgeWrongAnswer,
    BridgeUnplug,
    BridgeWriteFails,
    BridgeLateAnswer, // answers come after the host gave up on them, from the register on
};

bool overBridge(PageKind kind)
{
    return kind == PageKind::Bits8OverBridge;
}

SimSpiBridge::Fault bridgeFault(Fault fault)
{
    switch (fault) {
    case Fault::BridgeNoAnswer: return SimSpiBridge::Fault::NoAnswer;
    case Fault::BridgeWrongAnswer: return SimSpiBridge::Fault::WrongAnswer;
    case Fault::BridgeUnplug: return SimSpiBridge::Fault::Unplug;
    default: return SimSpiBridge::Fault::WriteFails;
    }
}

// What went to the chip: the addresses of the register reads, in order
// (over the bridge, the packet address that names the register).
QVector<int> registersRead(const std::vector<SimReport> &sent, bool bridge)
{
    QVector<int> addresses;
    for (const SimReport &report : sent) {
        if (bridge && report.size() > 5 && report[1] == SimSpiBridge::PacketRead
            && report[2] != SimSpiBridge::OpBridgeRegRead)
            addresses << (report[3] | report[4] << 8 | report[5] << 16);
        if (!bridge && report.size() > 6 && report[1] == SimUsbAdapter::CmdReadRegister)
            addresses << report[6];
    }
    return addresses;
}

// One report of a register's access over the bridge.
struct BridgeReport
{
    bool workMode; // to the bridge's work-mode register, not the chip
    bool answered; // a read packet, whose answer the host waits for
};

struct Bench
{
    SimBench sim;
    SimHidDevice *device = nullptr;
    std::unique_ptr<QHID_Basic_Class> link;
    std::unique_ptr<QWidget> page;
    RegBank *bank = nullptr;
    PageKind kind;

    explicit Bench(PageKind pageKind) : kind(pageKind)
    {
        if (overBridge(kind)) {
            device = sim.plugBridge();
            auto bridge = std::make_unique<QHID_SPI_Class>();
            bridge->setNotifyWindow(NativeWindowHandle(0x1234));
            link = std::move(bridge);
        } else {
            device = sim.plugUsbAdapter();
            link = std::make_unique<QHID_USB_Class>();
        }
        link->open();
        if (kind == PageKind::Bits32OverUsb) {
            auto *regs = new QRegWidget(anaFile);
            regs->setDevice(link.get());
            bank = &regs->bank();
            page.reset(regs);
        } else {
            auto *regs = new QRegWidget8(dig8File);
            regs->setDevice(link.get());
            bank = &regs->bank();
            page.reset(regs);
        }
        page->show();
    }

    ~Bench() { page.reset(); }

    int count() const { return bank->count(); }
    quint8 address(int row) const { return quint8(bank->details(row).address()); }

    // Distinct from every default, so a value shown came from the chip.
    quint32 chipValue(int row) const
    {
        return kind == PageKind::Bits32OverUsb ? 0x5A5A0000u + quint32(row) * 0x1111u : 0x30u + quint32(row);
    }

    void fillChip()
    {
        for (int row = 0; row < count(); ++row) {
            if (kind == PageKind::Bits32OverUsb)
                sim.chip().setReg32(address(row), chipValue(row));
            else
                sim.chip().setReg8(bank->regType(), address(row), quint8(chipValue(row)));
        }
    }

    QListWidget *list() const { return page->findChild<QListWidget *>(QStringLiteral("regListWidget")); }
    QString shownName() const { return page->findChild<QLabel *>(QStringLiteral("regNameValLabel"))->text(); }
    QPushButton *readAllButton() const
    {
        return page->findChild<QPushButton *>(QStringLiteral("readAllRegsPushButton"));
    }

    // The value the page's bit editor shows for a register once it is picked.
    quint32 shownValue(int row) const
    {
        list()->setCurrentRow(row);
        if (auto *editor = page->findChild<QBinLineEdit *>(QStringLiteral("binHexLineEdit")))
            return editor->value();
        return page->findChild<qbinlineedit8 *>(QStringLiteral("binHexLineEdit"))->value();
    }

    void readAll() { QTest::mouseClick(readAllButton(), Qt::LeftButton); }
};
} // namespace

class TestRegPageReadAllFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void faultAtEveryRegister_data();
    void faultAtEveryRegister();

private:
    QString expectedBridgeText(Fault fault, int row, int report) const;

    int usbRegisters32 = 0;
    int usbRegisters8 = 0;
    QVector<QVector<BridgeReport>> bridgeReports; // per register of a clean read-all
    QVector<int> bridgeReadAddresses;             // the packet address of each register's read
};

// A clean read of all registers over the bridge: which reports each
// register's access sends.
void TestRegPageReadAllFaults::initTestCase()
{
    usbRegisters32 = Bench(PageKind::Bits32OverUsb).count();
    usbRegisters8 = Bench(PageKind::Bits8OverUsb).count();

    Bench bench(PageKind::Bits8OverBridge);
    ModalDialogAnswerer dialogs;
    QVector<size_t> firstReport;
    connect(bench.bank, &RegBank::accessing, this, [&](int) { firstReport << bench.device->sentReports().size(); });
    const size_t before = bench.device->sentReports().size();
    bench.readAll();
    QVERIFY(dialogs.texts.isEmpty());
    const std::vector<SimReport> sent = bench.device->sentReports();
    QCOMPARE(firstReport.size(), bench.count());
    QCOMPARE(firstReport.first(), before);
    firstReport << sent.size();
    for (int row = 0; row < bench.count(); ++row) {
        QVector<BridgeReport> reports;
        for (size_t i = firstReport.at(row); i < firstReport.at(row + 1); ++i) {
            const SimReport &report = sent.at(i);
            const bool workMode =
                report[2] == SimSpiBridge::OpBridgeRegRead || report[2] == SimSpiBridge::OpBridgeRegWrite;
            reports << BridgeReport{workMode, report[1] == SimSpiBridge::PacketRead};
        }
        QVERIFY(!reports.isEmpty());
        QVERIFY(!reports.last().workMode); // the register's own read comes last
        bridgeReports << reports;
    }
    bridgeReadAddresses = registersRead(sent, true);
    QCOMPARE(bridgeReadAddresses.size(), bench.count());
    QCOMPARE(QSet<int>(bridgeReadAddresses.begin(), bridgeReadAddresses.end()).size(), bench.count());
}

// Which box a bridge fault at report j of a register's access brings up:
// a failed write shows at once; a missing answer where one is awaited.
QString TestRegPageReadAllFaults::expectedBridgeText(Fault fault, int row, int report) const
{
    const QVector<BridgeReport> &reports = bridgeReports.at(row);
    if (fault == Fault::BridgeWrongAnswer)
        return QString();
    int shownAt = report;
    if (fault == Fault::BridgeNoAnswer || fault == Fault::BridgeLateAnswer) {
        while (!reports.at(shownAt).answered)
            ++shownAt;
    }
    return reports.at(shownAt).workMode ? QStringLiteral("Set work mode fail.") : QStringLiteral("Read failed.");
}

void TestRegPageReadAllFaults::faultAtEveryRegister_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("report");
    QTest::addColumn<QString>("message"); // empty: the fault cannot be seen
    const struct
    {
        const char *name;
        PageKind kind;
        int registers;
    } usbPages[] = {{"32-bit over USB", PageKind::Bits32OverUsb, usbRegisters32},
                    {"8-bit over USB", PageKind::Bits8OverUsb, usbRegisters8}};
    const struct
    {
        const char *name;
        Fault fault;
    } usbFaults[] = {{"stalled", Fault::UsbStalled},
                     {"unanswered", Fault::UsbUnanswered},
                     {"wrong answer", Fault::UsbWrongAnswer},
                     {"unplug", Fault::UsbUnplug},
                     {"late answer", Fault::UsbLateAnswer}};
    for (const auto &page : usbPages) {
        for (const auto &fault : usbFaults) {
            for (int row = 0; row < page.registers; ++row) {
                QTest::addRow("%s, %s at register %d", page.name, fault.name, row)
                    << int(page.kind) << int(fault.fault) << row << 0 << QStringLiteral("Read failed.");
            }
        }
    }
    const struct
    {
        const char *name;
        Fault fault;
    } bridgeFaults[] = {{"no answer", Fault::BridgeNoAnswer},
                        {"wrong answer", Fault::BridgeWrongAnswer},
                        {"unplug", Fault::BridgeUnplug},
                        {"write fails", Fault::BridgeWriteFails}};
    for (const auto &fault : bridgeFaults) {
        for (int row = 0; row < bridgeReports.size(); ++row) {
            for (int report = 0; report < bridgeReports.at(row).size(); ++report) {
                QTest::addRow("8-bit over bridge, %s at register %d report %d", fault.name, row, report)
                    << int(PageKind::Bits8OverBridge) << int(fault.fault) << row << report
                    << expectedBridgeText(fault.fault, row, report);
            }
        }
    }
    for (int row = 0; row < bridgeReports.size(); ++row) {
        QTest::addRow("8-bit over bridge, late answer at register %d", row)
            << int(PageKind::Bits8OverBridge) << int(Fault::BridgeLateAnswer) << row << 0
            << expectedBridgeText(Fault::BridgeLateAnswer, row, 0);
    }
}

void TestRegPageReadAllFaults::faultAtEveryRegister()
{
    QFETCH(int, kind);
    QFETCH(int, fault);
    QFETCH(int, row);
    QFETCH(int, report);
    QFETCH(QString, message);
    const Fault named = Fault(fault);
    Bench bench{PageKind(kind)};
    ModalDialogAnswerer dialogs;
    bench.fillChip();
    const int lastRow = bench.count() - 1;
    bench.list()->setCurrentRow(lastRow); // the engineer looks at a register
    const size_t sentBefore = bench.device->sentReports().size();

    if (named == Fault::UsbStalled)
        bench.sim.usbAdapterModel().setStalledRegister(bench.bank->regType(), bench.address(row));
    if (named == Fault::UsbUnanswered)
        bench.sim.usbAdapterModel().leaveRegisterReadUnanswered(bench.bank->regType(), bench.address(row));
    bool armed = true;
    connect(bench.bank, &RegBank::accessing, this, [&](int reached) {
        if (!armed || reached != row)
            return;
        armed = false;
        if (named == Fault::UsbWrongAnswer) {
            SimHidFaults garbled;
            garbled.wrongAnswer = true;
            bench.device->setFaults(garbled);
        } else if (named == Fault::UsbUnplug)
            bench.sim.layer().unplug(bench.device);
        else if (named == Fault::UsbLateAnswer)
            bench.sim.usbAdapterModel().setAnswerDelay(lateAnswerDelay);
        else if (named == Fault::BridgeLateAnswer)
            bench.sim.bridgeModel().setAnswerDelay(lateBridgeAnswerDelay);
        else if (overBridge(bench.kind))
            bench.sim.bridgeModel().injectFault(bridgeFault(named), report);
    });
    QStringList shownWhileBoxOpen;
    bool busyWhileBoxOpen = false;
    dialogs.whileShown = [&] {
        shownWhileBoxOpen << bench.shownName();
        busyWhileBoxOpen = bench.link->isBusy();
    };

    bench.readAll();

    QVERIFY(!armed);
    QVERIFY(!bench.link->isBusy());
    QCOMPARE(bench.list()->currentRow(), lastRow);
    QCOMPARE(bench.shownName(), bench.bank->entry(lastRow).name);
    std::vector<SimReport> sent = bench.device->sentReports();
    sent.erase(sent.begin(), sent.begin() + std::ptrdiff_t(sentBefore));
    const QVector<int> read = registersRead(sent, overBridge(bench.kind));
    if (message.isEmpty()) {
        // A bridge read answer is the register's bytes alone: nothing tells a
        // garbled one from a good one, so the command runs to its end.
        QVERIFY(dialogs.texts.isEmpty());
        QCOMPARE(read.size(), bench.count());
    } else {
        QCOMPARE(dialogs.texts, QStringList{message});
        QCOMPARE(dialogs.titles, QStringList{"LMREG"});
        QCOMPARE(shownWhileBoxOpen, QStringList{bench.bank->entry(row).name});
        QVERIFY(busyWhileBoxOpen);
        // Each register before the one hit read once, the one hit at most once, none after.
        QVERIFY2(read.size() == row || read.size() == row + 1, qPrintable(QString::number(read.size())));
        for (int i = 0; i < read.size(); ++i)
            QCOMPARE(read.at(i), overBridge(bench.kind) ? bridgeReadAddresses.at(i) : int(bench.address(i)));
        for (int after = row + 1; after < bench.count(); ++after) {
            if (after != lastRow) // shown before the command: its defaults
                QVERIFY(!bench.bank->record(after));
            else
                QVERIFY(bench.bank->record(after)->current != bench.chipValue(after));
        }
    }
    QVERIFY(bench.readAllButton()->isEnabled());
    for (int before = 0; before < row; ++before)
        QCOMPARE(bench.shownValue(before), bench.chipValue(before));

    // Cleared fault, adapter back: a read of all registers shows the chip.
    bench.sim.usbAdapterModel().clearFaults();
    bench.sim.bridgeModel().clearFaults();
    bench.device->setFaults(SimHidFaults{});
    if (named == Fault::UsbLateAnswer || named == Fault::BridgeLateAnswer) {
        bench.sim.usbAdapterModel().setAnswerDelay(std::chrono::microseconds(0));
        bench.sim.bridgeModel().setAnswerDelay(std::chrono::microseconds(0));
        // The next command must not take the late answer for its own.
        QTRY_VERIFY_WITH_TIMEOUT(bench.device->queuedInputReports() > 0, 10000);
    }
    if (!bench.device->isPlugged()) {
        bench.sim.layer().replug(bench.device);
        bench.link->close();
        QVERIFY(bench.link->open());
    }
    dialogs.texts.clear();
    bench.readAll();
    QCOMPARE(dialogs.texts, QStringList());
    QVERIFY(!bench.link->isBusy());
    for (int any = 0; any < bench.count(); ++any)
        QCOMPARE(bench.shownValue(any), bench.chipValue(any));
}

QTEST_MAIN(TestRegPageReadAllFaults)
#include "tst_regpagereadallfaults.moc"

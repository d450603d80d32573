// SPDX-License-Identifier: Apache-2.0
// What the link diagnostics says about a link: the adapter, the chip's answer
// to its identifier read, and why a link could not be opened or was lost.
#include "support/SimSerialStart.h"
#include "link/LinkDiagnostics.h"
#include "link/QHID_SPI_Class.h"
#include "link/QHID_USB_Class.h"
#include "link/QUART_Class.h"
#include "sim/SimBench.h"
#include "sim/SimSerialTarget.h"

#include "link/QSerialPortPlus.h"
#include <QtTest>

#include <memory>

namespace {
// Picks which of the two HID link classes a row drives. It is a test data column, so it needs the
// metatype declaration further down.
enum class Link { Spi, Usb };

// Returns the link through its base type so one test body can drive either adapter. The link is
// built and given a window here but not opened.
std::unique_ptr<QHID_Basic_Class> makeHidLink(Link link)
{
    std::unique_ptr<QHID_Basic_Class> device;
    if (link == Link::Spi)
        device = std::make_unique<QHID_SPI_Class>();
    else
        device = std::make_unique<QHID_USB_Class>();
    // The bridge's HID access needs an owner window; any handle will do here.
    device->setNotifyWindow(NativeWindowHandle(1));
    return device;
}

// The link runs at 115200 baud, 8 data bits, no parity, one stop bit and no flow control. The port
// name may be empty; the "no port chosen" row passes an empty name to reach that reason.
std::unique_ptr<QUART_Class> makeSerialLink(const QString &port)
{
    return std::make_unique<QUART_Class>(port, 115200, QSerialPortPlus::Data8, QSerialPortPlus::NoParity,
                                         QSerialPortPlus::OneStop, QSerialPortPlus::NoFlowControl);
}

// Every non-Windows permission reason ends with this text, and the rows build their expected
// strings from it.
const char *const UdevHint = "install the udev rule packaging/70-tarnlink.rules (README, "
                             "\"Access to the adapters\") and re-plug the adapter";
} // namespace

// Needed for `QTest::addColumn<Link>` and `QFETCH(Link, ...)`.
Q_DECLARE_METATYPE(Link)

class TestLinkDiagnostics : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimBench> bench;

private slots:
    // Each row gets a fresh bench, so adapters plugged and faults set by one row never reach the
    // next.
    void init() { bench = std::make_unique<SimBench>(); }
    void cleanup() { bench.reset(); }

    void hidOpenFailureIsExplained_data()
    {
        QTest::addColumn<Link>("link");
        QTest::addColumn<bool>("plugged");
        QTest::addColumn<bool>("accessDenied");
        QTest::addColumn<QString>("reason");
        // With nothing of the wanted kind plugged, the reason names the vendor:product pair the
        // link looked for.
        QTest::newRow("no bridge") << Link::Spi << false << false << "no SPI bridge (10c4:0033) found";
        QTest::newRow("no USB adapter") << Link::Usb << false << false << "no USB adapter (10c4:82cd) found";
#ifdef Q_OS_WIN
        // Windows lets every user open a HID interface: only another program keeps it shut.
        const QString denied("cannot open %1: another program holds it; close that program and connect again");
        QTest::newRow("bridge node not accessible") << Link::Spi << true << true << denied.arg("sim:/spi-bridge/0");
        QTest::newRow("USB node not accessible") << Link::Usb << true << true << denied.arg("sim:/usb-adapter/0");
#else
        // Outside Windows, a refused open is read as missing permission, and the reason adds the
        // udev hint.
        QTest::newRow("bridge node not accessible")
            << Link::Spi << true << true << QString("no permission to open sim:/spi-bridge/0: %1").arg(UdevHint);
        QTest::newRow("USB node not accessible")
            << Link::Usb << true << true << QString("no permission to open sim:/usb-adapter/0: %1").arg(UdevHint);
#endif
    }

    void hidOpenFailureIsExplained()
    {
        QFETCH(Link, link);
        QFETCH(bool, plugged);
        QFETCH(bool, accessDenied);
        QFETCH(QString, reason);
        if (plugged) {
            // Only plugged rows get an adapter of the wanted kind. Its node is then made to refuse
            // opening when `accessDenied` is set.
            SimHidDevice *adapter = link == Link::Spi ? bench->plugBridge() : bench->plugUsbAdapter();
            SimHidFaults faults;
            faults.accessDenied = accessDenied;
            adapter->setFaults(faults);
        }
        // An adapter of the other kind is never taken for the one looked for.
        if (link == Link::Spi)
            bench->plugUsbAdapter();
        else
            bench->plugBridge();

        auto device = makeHidLink(link);
        QVERIFY(!device->open());
        // The diagnostics is built on the link whose open just failed and reads the reason from
        // it.
        QCOMPARE(LinkDiagnostics(*device).openFailureReason(), reason);
    }

    void serialOpenFailureIsExplained_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::newRow("port missing") << "missing";
        QTest::newRow("port busy") << "busy";
        QTest::newRow("no port chosen") << "none";
    }

    void serialOpenFailureIsExplained()
    {
        QFETCH(QString, situation);
        // The target starts in every row so there is a real pty for `holder`. Only the busy row
        // opens `holder`, and it is closed when it leaves scope.
        SimSerialTarget target(bench->chip());
        START_SIM_SERIAL_TARGET(target);
        const QString pty = QString::fromStdString(target.portPath());
        QSerialPortPlus holder(pty);

        QString port;
        QString reason;
        if (situation == "missing") {
            port = "/dev/tarnlink-no-such-port";
            reason = "serial port /dev/tarnlink-no-such-port not found";
        } else if (situation == "busy") {
            // While `holder` keeps the pty open, the link's own open of the same path fails as
            // busy.
            QVERIFY(holder.open(QIODevice::ReadWrite));
            port = pty;
            reason = QString("serial port %1 is busy: another program has it open").arg(pty);
        } else {
            // `port` stays empty here, so the link is made with no port name at all.
            reason = "no serial port chosen in UART Config";
        }
        auto device = makeSerialLink(port);
        QVERIFY(!device->open());
        QCOMPARE(LinkDiagnostics(*device).openFailureReason(), reason);
    }

    void chipAnswerIsNamed_data()
    {
        QTest::addColumn<Link>("link");
        QTest::addColumn<bool>("detached");
        QTest::addColumn<int>("chipId");
        QTest::addColumn<QString>("adapter");
        QTest::addColumn<QString>("chip");
        // The ids 0x2480 and 0x2482 are named plainly and 0x1234 is called unknown. A detached
        // chip gives "no chip answer" whatever its id.
        QTest::newRow("bridge, chip") << Link::Spi << false << 0x2480 << "SPI bridge 10c4:0033"
                                      << "chip 0x2480";
        QTest::newRow("bridge, later chip") << Link::Spi << false << 0x2482 << "SPI bridge 10c4:0033"
                                            << "chip 0x2482";
        QTest::newRow("bridge, other chip") << Link::Spi << false << 0x1234 << "SPI bridge 10c4:0033"
                                            << "unknown chip 0x1234";
        QTest::newRow("bridge, no chip") << Link::Spi << true << 0x2480 << "SPI bridge 10c4:0033"
                                         << "no chip answer";
        // The USB adapter's text carries an index after the vendor:product pair ("#0"); the SPI
        // bridge's does not.
        QTest::newRow("USB adapter, chip") << Link::Usb << false << 0x2480 << "USB adapter 10c4:82cd #0"
                                           << "chip 0x2480";
        QTest::newRow("USB adapter, no chip") << Link::Usb << true << 0x2480 << "USB adapter 10c4:82cd #0"
                                              << "no chip answer";
    }

    void chipAnswerIsNamed()
    {
        QFETCH(Link, link);
        QFETCH(bool, detached);
        QFETCH(int, chipId);
        QFETCH(QString, adapter);
        QFETCH(QString, chip);
        // The conditional is used only to plug the adapter; the returned device is not needed.
        link == Link::Spi ? bench->plugBridge() : bench->plugUsbAdapter();
        bench->chip().setChipId(uint16_t(chipId));
        // A detached chip leaves the identifier read without an answer.
        bench->chip().setDetached(detached);

        auto device = makeHidLink(link);
        QVERIFY(device->open());
        LinkDiagnostics diagnostics(*device);
        QCOMPARE(diagnostics.adapterText(), adapter);
        // `chipText` is static and turns the answer from `readChipId` into the text.
        QCOMPARE(LinkDiagnostics::chipText(diagnostics.readChipId()), chip);
    }

    // A port with nothing attached is found out quickly, and the link keeps
    // its own waits for everything after.
    void silentSerialTargetIsFoundOutQuickly()
    {
        SimSerialTarget target(bench->chip());
        START_SIM_SERIAL_TARGET(target);
        // With this fault the target takes what is sent but never answers.
        target.model().setFault(SimSerialModel::Fault::NoAnswer);
        const QString pty = QString::fromStdString(target.portPath());
        auto device = makeSerialLink(pty);
        QVERIFY(device->open());

        LinkDiagnostics diagnostics(*device);
        QCOMPARE(diagnostics.adapterText(), QString("serial port %1").arg(pty));
        // The link logs this debug line when the read gets no answer; declaring it keeps the test
        // from failing on an unexpected message.
        QTest::ignoreMessage(QtDebugMsg, "receive data fail");
        const ChipAnswer answer = diagnostics.readChipId();
        QCOMPARE(LinkDiagnostics::chipText(answer), QString("no chip answer"));
        // The probe read must give up before the link's default answer wait. The measured time is
        // printed when it does not.
        QVERIFY2(answer.elapsedMs < QUART_Class::DefaultAnswerTimeoutMs, qPrintable(QString::number(answer.elapsedMs)));
        // After the probe, the link's answer and write waits are back at their defaults.
        QCOMPARE(device->answerTimeout(), QUART_Class::DefaultAnswerTimeoutMs);
        QCOMPARE(device->writeTimeout(), QUART_Class::DefaultWriteTimeoutMs);

        // Reads after it have the link's full wait again.
        target.model().setFault(SimSerialModel::Fault::None);
        uint8_t high = 0;
        // Once the fault is cleared, a plain read gets its expected byte (0x24). This shows the
        // link still answers normally after the short probe.
        QVERIFY(device->readReg8(1, 0xFE, &high));
        QCOMPARE(high, uint8_t(0x24));
    }

    void lostLinkIsExplained_data()
    {
        QTest::addColumn<bool>("unplug");
        QTest::addColumn<QString>("reason");
        // An unplugged bridge's reason joins the loss to the same "not found" text the
        // open-failure path gives.
        QTest::newRow("bridge unplugged") << true << "SPI bridge unplugged: no SPI bridge (10c4:0033) found";
        // The bridge stays plugged but answers nothing, so the reason is the failed probe read.
        QTest::newRow("bridge silent") << false << "the chip did not answer the probe read";
    }

    void lostLinkIsExplained()
    {
        QFETCH(bool, unplug);
        QFETCH(QString, reason);
        SimHidDevice *bridge = bench->plugBridge();
        auto device = makeHidLink(Link::Spi);
        QVERIFY(device->open());
        if (unplug) {
            bench->layer().unplug(bridge);
        } else {
            SimHidFaults faults;
            faults.noAnswer = true;
            bridge->setFaults(faults);
        }
        // `lostLinkReason` is asked of a link that opened successfully before the change.
        QCOMPARE(LinkDiagnostics(*device).lostLinkReason(), reason);
    }

    void lookedForNamesEveryAdapter()
    {
        // `lookedForText` is static and needs no device. It must name both HID adapters and point
        // at the serial settings.
        const QString text = LinkDiagnostics::lookedForText();
        QVERIFY(text.contains("SPI bridge 10c4:0033"));
        QVERIFY(text.contains("USB adapter 10c4:82cd"));
        QVERIFY(text.contains("UART Config"));
    }
};

QTEST_MAIN(TestLinkDiagnostics)
#include "tst_linkdiagnostics.moc"

// SPDX-License-Identifier: Apache-2.0
// The link controller without any window: a mode switch replaces the device
// once, a refresh asked for while the device is busy waits for it, and an
// adapter coming and going changes what the controller reports.
#include "support/SimSerialStart.h"
#include "app/LinkController.h"
#include "HID/HidHotplugMonitor.h"
#include "link/QHID_Basic_Class.h"
#include "sim/SimBench.h"
#include "sim/SimSerialTarget.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// Registered so that LinkMode can be a data column for QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(LinkMode)

class TestLinkController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void switchReplacesDeviceOnce_data();
    void switchReplacesDeviceOnce();
    void switchRefusedWhileBusy();
    void hotplugNoticeWaitsWhileBusy();
    void adapterComingAndGoingChangesState_data();
    void adapterComingAndGoingChangesState();
    void connectAndDisconnectSayWhy();
    void firmwareCheckedOnRefreshOnly();

private:
    SimHidDevice *plugFor(LinkMode mode);

    std::unique_ptr<SimBench> bench;
};

void TestLinkController::initTestCase()
{
    // QSignalSpy stores deviceChanged's QHID_Basic_Class * argument as a QVariant, so the pointer
    // type must be registered before any spy is made.
    qRegisterMetaType<QHID_Basic_Class *>();
}

void TestLinkController::init()
{
    // A new bench is made for each test function in init and dropped in cleanup, so no plugged
    // device or chip state carries over from one test to the next.
    bench = std::make_unique<SimBench>();
}

void TestLinkController::cleanup()
{
    bench.reset();
}

SimHidDevice *TestLinkController::plugFor(LinkMode mode)
{
    // Any mode other than UsbAdapter gets a bridge; the data rows use only SpiBridge and
    // UsbAdapter.
    return mode == LinkMode::UsbAdapter ? bench->plugUsbAdapter() : bench->plugBridge();
}

void TestLinkController::switchReplacesDeviceOnce_data()
{
    QTest::addColumn<LinkMode>("mode");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("status");
    QTest::newRow("USB") << LinkMode::UsbAdapter << "QHID_USB_Class"
                         << "Device Connected,Device ID:0";
    QTest::newRow("SPI") << LinkMode::SpiBridge << "QHID_SPI_Class"
                         << "Device Connected";
    // %1 is filled in with the serial target's port path at the check, because that path is known
    // only once the target has started.
    QTest::newRow("UART") << LinkMode::SerialPort << "QUART_Class"
                          << "%1 Connected,115200,8,1,0,0";
}

// From a connected bridge to each mode: the old object goes, the new one
// is announced once, opened, and the status names it.
void TestLinkController::switchReplacesDeviceOnce()
{
    QFETCH(LinkMode, mode);
    QFETCH(QString, className);
    QFETCH(QString, status);
    // Both HID adapters and a serial target are present, so every row's new link has something to
    // open.
    bench->plugBridge();
    bench->plugUsbAdapter();
    SimSerialTarget serialTarget(bench->chip());
    START_SIM_SERIAL_TARGET(serialTarget);
    const QString port = QString::fromStdString(serialTarget.portPath());

    LinkController links(LinkMode::SpiBridge, LinkSettings());
    links.refresh();
    QVERIFY(links.isConnected());
    // A QPointer turns null when the old device object is deleted, and the check after the switch
    // relies on that.
    QPointer<QHID_Basic_Class> before = links.device();
    QSignalSpy changed(&links, &LinkController::deviceChanged);

    LinkSettings settings;
    settings.uart.portName = port;
    QVERIFY(links.switchLink(mode, settings));

    QCOMPARE(changed.count(), 1);
    QVERIFY(before.isNull());
    // The signal's argument must be the same object that the controller now returns.
    QCOMPARE(changed.at(0).at(0).value<QHID_Basic_Class *>(), links.device());
    QCOMPARE(QString(links.device()->metaObject()->className()), className);
    QCOMPARE(links.linkMode(), mode);
    QCOMPARE(links.device()->linkMode(), mode);
    QCOMPARE(links.statusText(), status.arg(port));
    QVERIFY(links.isConnected());
    QVERIFY(links.device()->isOpen());
}

void TestLinkController::switchRefusedWhileBusy()
{
    bench->plugBridge();
    bench->plugUsbAdapter();
    LinkController links(LinkMode::SpiBridge, LinkSettings());
    links.refresh();
    QHID_Basic_Class *inUse = links.device();
    QSignalSpy changed(&links, &LinkController::deviceChanged);

    // setBusy(true) stands in for a running job, so the switch must fail without announcing,
    // replacing or closing the device.
    inUse->setBusy(true);
    QVERIFY(!links.switchLink(LinkMode::UsbAdapter, LinkSettings()));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(links.device(), inUse);
    QCOMPARE(links.linkMode(), LinkMode::SpiBridge);
    QVERIFY(inUse->isOpen());

    inUse->setBusy(false);
    // Once the device is free, the same switch goes through and is announced once.
    QVERIFY(links.switchLink(LinkMode::UsbAdapter, LinkSettings()));
    QCOMPARE(changed.count(), 1);
}

// The bridge goes while a job holds the device: the notice changes nothing
// until the job lets go, then the refresh runs by itself.
void TestLinkController::hotplugNoticeWaitsWhileBusy()
{
    SimHidDevice *bridge = bench->plugBridge();
    LinkController links(LinkMode::SpiBridge, LinkSettings());
    links.refresh();
    QCOMPARE(links.statusText(), QString("Device Connected"));
    QSignalSpy stateChanged(&links, &LinkController::linkStateChanged);
    // Made after the controller's own monitor, so it hears the notice after it.
    std::unique_ptr<HidHotplugMonitor> witness(bench->layer().createHotplugMonitor(nullptr));
    QSignalSpy noticed(witness.get(), &HidHotplugMonitor::devicesChanged);

    links.device()->setBusy(true);
    // Cleared so that the empty check below shows nothing was sent to the bridge while the notice
    // waited.
    bridge->clearTraffic();
    bench->layer().unplug(bridge);
    // Waiting on the witness means the controller's monitor, which was notified first, has already
    // handled the notice.
    QVERIFY(noticed.wait());
    QVERIFY(links.isRefreshPending());
    QCOMPARE(stateChanged.count(), 0);
    QCOMPARE(links.statusText(), QString("Device Connected"));
    QVERIFY(links.device()->isOpen());
    QVERIFY(bridge->sentReports().empty());

    links.device()->setBusy(false);
    // QTRY_ keeps the event loop running, which gives the deferred refresh time to run once the
    // device is freed.
    QTRY_COMPARE(links.statusText(), QString("Device Disconnected"));
    QVERIFY(!links.isConnected());
    QVERIFY(!links.device()->isOpen());
    QVERIFY(!links.isRefreshPending());
}

void TestLinkController::adapterComingAndGoingChangesState_data()
{
    QTest::addColumn<LinkMode>("mode");
    QTest::addColumn<QString>("connectedText");
    QTest::newRow("SPI bridge") << LinkMode::SpiBridge << "Device Connected";
    QTest::newRow("USB adapter") << LinkMode::UsbAdapter << "Device Connected,Device ID:0";
}

void TestLinkController::adapterComingAndGoingChangesState()
{
    QFETCH(LinkMode, mode);
    QFETCH(QString, connectedText);
    SimHidDevice *adapter = plugFor(mode);
    LinkController links(mode, LinkSettings());
    links.refresh();
    QCOMPARE(links.statusText(), connectedText);
    QVERIFY(links.isConnected());
    // Spying starts after the first refresh, so only notices caused by the unplug and replug are
    // counted.
    QSignalSpy notices(&links, &LinkController::hotplugNoticed);

    bench->layer().unplug(adapter);
    // Both effects of the unplug are awaited with QTRY_, because the hot-plug notice reaches the
    // controller through the event loop.
    QTRY_VERIFY(!links.isConnected());
    QTRY_VERIFY(!notices.isEmpty());
    QCOMPARE(links.statusText(), QString("Device Disconnected"));
    QVERIFY(!links.device()->isOpen());

    bench->layer().replug(adapter);
    QTRY_VERIFY(links.isConnected());
    QCOMPARE(links.statusText(), connectedText);
    // The text after "via " is not checked, so it may name either kind of adapter.
    QVERIFY(links.linkInfo().startsWith("chip 0x2480 via "));
}

void TestLinkController::connectAndDisconnectSayWhy()
{
    LinkController links(LinkMode::SpiBridge, LinkSettings());
    // With nothing plugged, reconnect fails and linkInfo names the missing bridge by its USB
    // vendor and product IDs.
    QVERIFY(!links.reconnect());
    QVERIFY(!links.isConnected());
    QCOMPARE(links.linkInfo(), QString("no SPI bridge (10c4:0033) found"));

    bench->plugBridge();
    QVERIFY(links.reconnect());
    QCOMPARE(links.statusText(), QString("Device Connected"));

    links.disconnectLink();
    QVERIFY(!links.isConnected());
    QVERIFY(!links.device()->isOpen());
    QCOMPARE(links.statusText(), QString("Device Disconnected"));
    // The reason text records that the link was closed by a Disconnect.
    QCOMPARE(links.linkInfo(), QString("link closed (Disconnect)"));
}

// A refresh checks the bridge's firmware again; Connect keeps the result
// and does not warn a second time.
void TestLinkController::firmwareCheckedOnRefreshOnly()
{
    bench->plugBridge();
    bench->bridgeModel().setFirmwareText("LM SPI Bridge V2.5.7");
    LinkController links(LinkMode::SpiBridge, LinkSettings());
    QSignalSpy mismatch(&links, &LinkController::firmwareMismatch);

    links.refresh();
    // The bridge model reports a firmware text that the controller rejects, so the first refresh
    // emits one mismatch but still connects.
    QCOMPARE(mismatch.count(), 1);
    QVERIFY(links.isConnected());
    QVERIFY(links.reconnect());
    // reconnect keeps the earlier result: no new signal is emitted, but linkInfo still mentions
    // the firmware.
    QCOMPARE(mismatch.count(), 1);
    QVERIFY2(links.linkInfo().contains("firmware"), qPrintable(links.linkInfo()));
    links.refresh();
    // Only a refresh runs the check again.
    QCOMPARE(mismatch.count(), 2);
}

// A main without a GUI: the controller needs an event loop but no widgets.
QTEST_GUILESS_MAIN(TestLinkController)
#include "tst_linkcontroller.moc"

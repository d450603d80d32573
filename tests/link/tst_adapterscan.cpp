// SPDX-License-Identifier: Apache-2.0
// Adapter listing and links pinned to one adapter among several of a kind.
#include "link/AdapterScan.h"
#include "link/QHID_SPI_Class.h"
#include "link/QHID_USB_Class.h"
#include "sim/SimBench.h"

#include <QtTest>

#include <memory>

class TestAdapterScan : public QObject
{
    Q_OBJECT

private slots:
    // init and cleanup run around every test function and every data row, so each starts from a
    // new bench with nothing plugged.
    void init() { bench = std::make_unique<SimBench>(); }
    void cleanup() { bench.reset(); }

    void listsBridgesThenUsbAdaptersWithIndexes();
    void readsEachBridgesFirmwareText();
    void deniedNodeIsListedWithoutQuery();
    void resolvesIndexOrPath_data();
    void resolvesIndexOrPath();
    void spiLinkOpensTheChosenBridge();
    void spiLinkWithMissingPathOpensNothing();
    void usbLinkOpensTheChosenAdapter();

private:
    std::unique_ptr<SimBench> bench;
};

void TestAdapterScan::listsBridgesThenUsbAdaptersWithIndexes()
{
    bench->plugUsbAdapter();
    bench->plugBridge();
    bench->plugBridge();
    // Plugged as USB, bridge, bridge, yet bridges are listed first and indexes count within each
    // kind, so the USB adapter is index 0 as well; passing false skips the firmware query, so
    // firmwareRead stays false.
    const QVector<AdapterEntry> entries = AdapterScan::present(false);
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries[0].kind, AdapterEntry::Kind::SpiBridge);
    QCOMPARE(entries[0].index, 0);
    QCOMPARE(entries[0].path, QString("sim:/spi-bridge/0"));
    QCOMPARE(entries[1].index, 1);
    QCOMPARE(entries[1].path, QString("sim:/spi-bridge/1"));
    QCOMPARE(entries[2].kind, AdapterEntry::Kind::UsbAdapter);
    QCOMPARE(entries[2].index, 0);
    // Vendor and product IDs as four lowercase hex digits each, joined by a colon.
    QCOMPARE(entries[2].usbIdText(), QString("10c4:82cd"));
    QVERIFY(!entries[0].firmwareRead);
}

void TestAdapterScan::readsEachBridgesFirmwareText()
{
    bench->plugBridge();
    // Each text is set right after its bridge is plugged, and the entries come back in plug order
    // with the matching text.
    bench->bridgeModel().setFirmwareText("first V2.5.8");
    bench->plugBridge();
    bench->bridgeModel().setFirmwareText("second V1.0");
    const QVector<AdapterEntry> entries = AdapterScan::present(true);
    QCOMPARE(entries.size(), 2);
    QVERIFY(entries[0].firmwareRead);
    QCOMPARE(entries[0].firmwareText, QString("first V2.5.8"));
    QCOMPARE(entries[1].firmwareText, QString("second V1.0"));
}

void TestAdapterScan::deniedNodeIsListedWithoutQuery()
{
    SimHidDevice *bridge = bench->plugBridge();
    SimHidFaults faults;
    // A denied node is still listed but never opened for a query, so no report reaches it.
    faults.accessDenied = true;
    bridge->setFaults(faults);
    const QVector<AdapterEntry> entries = AdapterScan::present(true);
    QCOMPARE(entries.size(), 1);
    QVERIFY(entries[0].accessDenied);
    QVERIFY(!entries[0].firmwareRead);
    QVERIFY(bridge->sentReports().empty());
}

void TestAdapterScan::resolvesIndexOrPath_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("path");
    // The USB adapter plugged between the two bridges does not shift the bridge indexes; a path is
    // taken only when it belongs to a present device of the asked kind.
    QTest::newRow("index 0") << "0" << true << "sim:/spi-bridge/0";
    QTest::newRow("index 1") << "1" << true << "sim:/spi-bridge/1";
    QTest::newRow("index past the end") << "2" << false << "";
    QTest::newRow("path") << "sim:/spi-bridge/1" << true << "sim:/spi-bridge/1";
    QTest::newRow("path of another kind") << "sim:/usb-adapter/0" << false << "";
    QTest::newRow("unknown path") << "/dev/hidraw9" << false << "";
}

void TestAdapterScan::resolvesIndexOrPath()
{
    QFETCH(QString, given);
    QFETCH(bool, found);
    QFETCH(QString, path);
    bench->plugBridge();
    bench->plugUsbAdapter();
    bench->plugBridge();
    AdapterEntry entry;
    // entry is only read when resolve() returns true.
    QCOMPARE(AdapterScan::resolve(AdapterEntry::Kind::SpiBridge, given, &entry), found);
    if (found)
        QCOMPARE(entry.path, path);
}

void TestAdapterScan::spiLinkOpensTheChosenBridge()
{
    SimHidDevice *first = bench->plugBridge();
    SimHidDevice *second = bench->plugBridge();
    QHID_SPI_Class link;
    link.setNotifyWindow(NativeWindowHandle(1));
    // Only the second bridge is opened and sent reports during open(); the first stays untouched.
    link.setAdapterPath(second->path());
    QVERIFY(link.open());
    QCOMPARE(first->openHandles(), size_t(0));
    QCOMPARE(second->openHandles(), size_t(1));
    QVERIFY(!second->sentReports().empty());
    QVERIFY(first->sentReports().empty());
    link.close();
}

void TestAdapterScan::spiLinkWithMissingPathOpensNothing()
{
    SimHidDevice *bridge = bench->plugBridge();
    QHID_SPI_Class link;
    link.setNotifyWindow(NativeWindowHandle(1));
    // No bridge has this path, and open() fails rather than falling back to the only bridge
    // present.
    link.setAdapterPath("sim:/spi-bridge/7");
    QVERIFY(!link.open());
    QCOMPARE(bridge->openHandles(), size_t(0));
}

void TestAdapterScan::usbLinkOpensTheChosenAdapter()
{
    bench->plugUsbAdapter();
    SimHidDevice *second = bench->plugUsbAdapter();
    QHID_USB_Class link;
    link.setAdapterPath(second->path());
    QVERIFY(link.open());
    // The index counts among USB adapters only, in plug order, so the second one plugged is 1.
    QCOMPARE(link.openedAdapterIndex(), 1u);
    uint8_t value = 0;
    // One register read goes out as exactly one report to the chosen adapter.
    QVERIFY(link.readReg8(1, 0xFE, &value));
    QCOMPARE(second->sentReports().size(), size_t(1));
    link.close();

    QHID_USB_Class missing;
    // The USB link keeps the same rule: a path no adapter has makes open() fail.
    missing.setAdapterPath("sim:/usb-adapter/5");
    QVERIFY(!missing.open());
}

QTEST_GUILESS_MAIN(TestAdapterScan)
#include "tst_adapterscan.moc"

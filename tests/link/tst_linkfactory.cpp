// SPDX-License-Identifier: Apache-2.0
// The factory makes, for each link mode, a device object of that kind that
// knows its mode, carries the settings it was given and reaches its adapter.
#include "support/SimSerialStart.h"
#include "link/LinkFactory.h"
#include "link/QHID_USB_Class.h"
#include "sim/SimBench.h"
#include "sim/SimHidDevice.h"
#include "sim/SimSerialTarget.h"

#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(LinkMode)

class TestLinkFactory : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimBench> bench;

    // Plugs the adapter `mode` talks to; for the serial link, starts a
    // target and names its port in `settings`.
    bool attachTarget(LinkMode mode, SimSerialTarget &target, LinkSettings &settings)
    {
        if (mode == LinkMode::SpiBridge)
            bench->plugBridge();
        else if (mode == LinkMode::UsbAdapter)
            bench->plugUsbAdapter();
        else if (!target.isRunning() && !target.start())
            return false;
        else
            settings.uart.portName = QString::fromStdString(target.portPath());
        return true;
    }

private slots:
    void init() { bench = std::make_unique<SimBench>(); }
    void cleanup() { bench.reset(); }

    void eachModeMakesItsLink_data()
    {
        QTest::addColumn<LinkMode>("mode");
        QTest::addColumn<QString>("className");
        QTest::newRow("USB") << LinkMode::UsbAdapter << "QHID_USB_Class";
        QTest::newRow("SPI") << LinkMode::SpiBridge << "QHID_SPI_Class";
        QTest::newRow("UART") << LinkMode::SerialPort << "QUART_Class";
    }

    // Made with nothing but the defaults (no owner window either, as on the
    // command line), the link opens and the chip answers through it.
    void eachModeMakesItsLink()
    {
        QFETCH(LinkMode, mode);
        QFETCH(QString, className);
        SimSerialTarget target(bench->chip());
        LinkSettings settings;
        if (mode == LinkMode::SerialPort)
            START_SIM_SERIAL_TARGET(target);
        QVERIFY(attachTarget(mode, target, settings));

        const std::unique_ptr<QHID_Basic_Class> device = LinkFactory::create(mode, settings);
        QVERIFY(device);
        QCOMPARE(QString(device->metaObject()->className()), className);
        QCOMPARE(device->linkMode(), mode);
        QVERIFY(!device->isOpen());

        QVERIFY(device->open());
        uint16_t id = 0;
        QVERIFY(device->readChipId(&id));
        QCOMPARE(id, SimChip::DefaultChipId);
        QVERIFY(device->close());
    }

    void hidAdapterPathReachesTheLink_data()
    {
        QTest::addColumn<LinkMode>("mode");
        QTest::newRow("USB") << LinkMode::UsbAdapter;
        QTest::newRow("SPI") << LinkMode::SpiBridge;
    }

    // A link told to take an adapter that is not there does not fall back
    // on the one that is.
    void hidAdapterPathReachesTheLink()
    {
        QFETCH(LinkMode, mode);
        SimHidDevice *plugged = mode == LinkMode::UsbAdapter ? bench->plugUsbAdapter() : bench->plugBridge();
        LinkSettings settings;
        const std::string missing = plugged->path() + "-missing";
        settings.usb.adapterPath = missing;
        settings.spi.adapterPath = missing;

        const std::unique_ptr<QHID_Basic_Class> device = LinkFactory::create(mode, settings);
        QCOMPARE(device->chosenAdapterPath(), missing);
        QVERIFY(!device->open());

        settings.usb.adapterPath = plugged->path();
        settings.spi.adapterPath = plugged->path();
        const std::unique_ptr<QHID_Basic_Class> chosen = LinkFactory::create(mode, settings);
        QVERIFY(chosen->open());
        QVERIFY(chosen->close());
    }

    void usbTimingReachesTheLink_data()
    {
        QTest::addColumn<bool>("fixedPauses");
        QTest::newRow("fixed pauses") << true;
        QTest::newRow("waits for answers") << false;
    }

    void usbTimingReachesTheLink()
    {
        QFETCH(bool, fixedPauses);
        LinkSettings settings;
        settings.usb.fixedPauses = fixedPauses;
        const std::unique_ptr<QHID_Basic_Class> device = LinkFactory::create(LinkMode::UsbAdapter, settings);
        QCOMPARE(static_cast<QHID_USB_Class &>(*device).fixedPauses(), fixedPauses);
    }
};

QTEST_GUILESS_MAIN(TestLinkFactory)
#include "tst_linkfactory.moc"

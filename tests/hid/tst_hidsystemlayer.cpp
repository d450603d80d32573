// SPDX-License-Identifier: Apache-2.0
#include "HID/HidapiOsLayer.h"
#include "HID/UdevHotplugMonitor.h"
#include "sim/SimHidOsLayer.h"

#include <QtTest>

#include <fstream>
#include <memory>

// The system layer's parts that need no HID hardware: which layer is
// current, where report descriptors are read from, the advice on missing
// rights and the hot-plug source.
class TestHidSystemLayer : public QObject
{
    Q_OBJECT
private slots:
    void systemLayerIsCurrentByDefault();
    void installedLayerReplacesIt();
    void descriptorFromSysfs();
    void descriptorOfMissingNodeIsEmpty();
    void openingMissingNodeFails();
    void permissionHintNamesNodeAndRules();
    void hotplugMonitorListens();
};

void TestHidSystemLayer::systemLayerIsCurrentByDefault()
{
    HidOsLayer::install(nullptr);
    QVERIFY(dynamic_cast<HidapiOsLayer *>(&HidOsLayer::current()));
    QCOMPARE(&HidOsLayer::current(), &HidOsLayer::current());
}

void TestHidSystemLayer::installedLayerReplacesIt()
{
    SimHidOsLayer sim;
    HidOsLayer::install(&sim);
    QCOMPARE(&HidOsLayer::current(), static_cast<HidOsLayer *>(&sim));
    HidOsLayer::install(nullptr);
    QVERIFY(dynamic_cast<HidapiOsLayer *>(&HidOsLayer::current()));
}

void TestHidSystemLayer::descriptorFromSysfs()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(QDir(root.path()).mkpath("hidraw7/device"));
    const std::vector<uint8_t> bytes = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x06, 0x00, 0xC0};
    {
        std::ofstream file((root.path() + "/hidraw7/device/report_descriptor").toStdString(), std::ios::binary);
        file.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    }
    QCOMPARE(HidapiOsLayer::readReportDescriptor("/dev/hidraw7", root.path().toStdString()), bytes);
}

void TestHidSystemLayer::descriptorOfMissingNodeIsEmpty()
{
    QTemporaryDir root;
    QVERIFY(HidapiOsLayer::readReportDescriptor("/dev/hidraw-none", root.path().toStdString()).empty());
}

void TestHidSystemLayer::openingMissingNodeFails()
{
    HidapiOsLayer layer;
    QVERIFY(!layer.open("/dev/hidraw-none"));
}

void TestHidSystemLayer::permissionHintNamesNodeAndRules()
{
    const QString hint = QString::fromStdString(HidapiOsLayer::permissionHint("/dev/hidraw3"));
    QVERIFY(hint.contains("/dev/hidraw3"));
    QVERIFY(hint.contains("packaging/70-tarnlink.rules"));
    QVERIFY(hint.contains("/etc/udev/rules.d"));
    QVERIFY(hint.contains("re-plug"));
}

void TestHidSystemLayer::hotplugMonitorListens()
{
    HidapiOsLayer layer;
    QObject owner;
    HidHotplugMonitor *monitor = layer.createHotplugMonitor(&owner);
    auto *udevMonitor = qobject_cast<UdevHotplugMonitor *>(monitor);
    QVERIFY(udevMonitor);
    QCOMPARE(monitor->parent(), &owner);
    const QString expected = QFileInfo::exists("/run/udev/control") ? "udev" : "kernel";
    QCOMPARE(udevMonitor->source(), expected);
    QVERIFY(udevMonitor->isActive());
}

QTEST_GUILESS_MAIN(TestHidSystemLayer)
#include "tst_hidsystemlayer.moc"

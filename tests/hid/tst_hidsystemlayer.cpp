// SPDX-License-Identifier: Apache-2.0
#include "HID/HidapiOsLayer.h"
#include "sim/SimHidOsLayer.h"
// Q_OS_WIN comes with Qt's headers; the layer's own ones include none.
#include <QtGlobal>
#ifdef Q_OS_WIN
#include "HID/WinHotplugMonitor.h"
#else
#include "HID/HidrawDescriptor.h"
#include "HID/UdevHotplugMonitor.h"
#endif

#include <QtTest>

#include <fstream>
#include <memory>

// The system layer's parts that need no HID hardware: which layer is
// current, where report descriptors are read from (Linux), the advice on an
// adapter that cannot be opened and the hot-plug source.
class TestHidSystemLayer : public QObject
{
    Q_OBJECT
private slots:
    void systemLayerIsCurrentByDefault();
    void installedLayerReplacesIt();
    void descriptorFromSysfs();
    void descriptorOfMissingNodeIsEmpty();
    void openingMissingNodeFails();
    void permissionHintNamesNodeAndRemedy();
    void hotplugMonitorListens();
};

void TestHidSystemLayer::systemLayerIsCurrentByDefault()
{
    // Installing nullptr drops any layer installed earlier, so current() falls back to the
    // HidapiOsLayer, and comparing two calls shows the same object comes back each time rather
    // than a new one.
    HidOsLayer::install(nullptr);
    QVERIFY(dynamic_cast<HidapiOsLayer *>(&HidOsLayer::current()));
    QCOMPARE(&HidOsLayer::current(), &HidOsLayer::current());
}

void TestHidSystemLayer::installedLayerReplacesIt()
{
    SimHidOsLayer sim;
    // The simulated layer lives on this stack frame, so it is uninstalled again before the
    // function returns and current() is not left pointing at a destroyed object for the tests
    // after this one.
    HidOsLayer::install(&sim);
    QCOMPARE(&HidOsLayer::current(), static_cast<HidOsLayer *>(&sim));
    HidOsLayer::install(nullptr);
    QVERIFY(dynamic_cast<HidapiOsLayer *>(&HidOsLayer::current()));
}

void TestHidSystemLayer::descriptorFromSysfs()
{
#ifdef Q_OS_WIN
    QSKIP("Windows' HID class driver gives the report layout, no descriptor");
#else
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // The directory mimics the sysfs layout: read() is given the /dev node and a root, and takes
    // the node's base name, here hidraw7, as the directory holding device/report_descriptor under
    // that root.
    QVERIFY(QDir(root.path()).mkpath("hidraw7/device"));
    const std::vector<uint8_t> bytes = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x06, 0x00, 0xC0};
    {
        // The inner block ends the stream's life, so the bytes are flushed and the file closed
        // before read() opens it.
        std::ofstream file((root.path() + "/hidraw7/device/report_descriptor").toStdString(), std::ios::binary);
        file.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    }
    QCOMPARE(HidrawDescriptor::read("/dev/hidraw7", root.path().toStdString()), bytes);
#endif
}

void TestHidSystemLayer::descriptorOfMissingNodeIsEmpty()
{
#ifdef Q_OS_WIN
    QSKIP("Windows' HID class driver gives the report layout, no descriptor");
#else
    QTemporaryDir root;
    // The root exists but has no hidraw-none directory, and read() answers that with an empty
    // vector rather than an error.
    QVERIFY(HidrawDescriptor::read("/dev/hidraw-none", root.path().toStdString()).empty());
#endif
}

void TestHidSystemLayer::openingMissingNodeFails()
{
    HidapiOsLayer layer;
#ifdef Q_OS_WIN
    // A device-interface path in the Windows form that names no attached device.
    const std::string missing = "\\\\?\\hid#vid_10c4&pid_0033#none#{4d1e55b2-f16f-11cf-88cb-001111000030}";
#else
    const std::string missing = "/dev/hidraw-none";
#endif
    // A node that does not exist is not counted as denied, so no permission hint would be given
    // for it; opening it fails, and reportLayout gives back a value that tests false.
    QVERIFY(!layer.isAccessDenied(missing));
    QVERIFY(!layer.open(missing));
    QVERIFY(!HidapiOsLayer::reportLayout(missing));
}

void TestHidSystemLayer::permissionHintNamesNodeAndRemedy()
{
#ifdef Q_OS_WIN
    // On Windows the hint names the path and points at another program holding the device, and
    // says nothing of udev rules.
    const QString hint = QString::fromStdString(HidapiOsLayer::permissionHint("\\\\?\\hid#vid_10c4&pid_0033#7"));
    QVERIFY(hint.contains("\\\\?\\hid#vid_10c4&pid_0033#7"));
    QVERIFY(hint.contains("another program"));
    QVERIFY(!hint.contains("udev"));
#else
    // On Linux the hint names the node, the rules file shipped under packaging, where to copy it
    // and that the adapter must be re-plugged.
    const QString hint = QString::fromStdString(HidapiOsLayer::permissionHint("/dev/hidraw3"));
    QVERIFY(hint.contains("/dev/hidraw3"));
    QVERIFY(hint.contains("packaging/70-tarnlink.rules"));
    QVERIFY(hint.contains("/etc/udev/rules.d"));
    QVERIFY(hint.contains("re-plug"));
#endif
}

void TestHidSystemLayer::hotplugMonitorListens()
{
    HidapiOsLayer layer;
    QObject owner;
    // The monitor is parented to owner, so owner's destructor deletes it when this function
    // returns.
    HidHotplugMonitor *monitor = layer.createHotplugMonitor(&owner);
    QCOMPARE(monitor->parent(), &owner);
#ifdef Q_OS_WIN
    auto *winMonitor = qobject_cast<WinHotplugMonitor *>(monitor);
    QVERIFY(winMonitor);
    QVERIFY(winMonitor->isActive());
#else
    auto *udevMonitor = qobject_cast<UdevHotplugMonitor *>(monitor);
    QVERIFY(udevMonitor);
    // Which source the monitor listens to depends on whether the udev control socket exists on the
    // host, so the expected name is worked out the same way; either way the monitor must be
    // active.
    const QString expected = QFileInfo::exists("/run/udev/control") ? "udev" : "kernel";
    QCOMPARE(udevMonitor->source(), expected);
    QVERIFY(udevMonitor->isActive());
#endif
}

QTEST_GUILESS_MAIN(TestHidSystemLayer)
#include "tst_hidsystemlayer.moc"

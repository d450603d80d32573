// SPDX-License-Identifier: Apache-2.0
// Hot-plug through the kernel: the main window (offscreen) follows the SPI
// bridge being unplugged and plugged again via its hot-plug monitor and
// deviceChanged().
#include "UhidTestEnvironment.h"

#include "app/MainWindow.h"
#include "link/QHID_Basic_Class.h"
#include "sim/uhid/UhidFrontEnd.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {

// Upper bound for each QTRY wait below: QTRY re-checks its condition while processing events, so
// the window's hot-plug handling runs during the wait and the check passes as soon as the status
// text changes.
constexpr int HotplugWaitMs = 10000;

// Finds the window's QLabel by the object name "statusLabel". If there is none it returns a marker
// text, so the comparisons fail with a readable value instead of dereferencing null.
QString statusText(const MainWindow &window)
{
    const auto *label = window.findChild<QLabel *>("statusLabel");
    return label ? label->text() : QString("<no statusLabel>");
}

} // namespace

// The two tests run in declaration order and share the bench and the window built once in
// initTestCase. The second test relies on the first leaving the bridge plugged in again.
class TestVmHotplug : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void bridgeUnplugAndReplugFollowTheWindow();
    void otherAdapterComingAndGoingKeepsTheLink();

private:
    std::unique_ptr<UhidFrontEnd> bench;
    std::unique_ptr<MainWindow> window;
};

void TestVmHotplug::initTestCase()
{
    SKIP_WITHOUT_UHID();
    // Test mode points QStandardPaths at test-only locations, so anything the window stores there
    // stays out of the user's own directories.
    QStandardPaths::setTestModeEnabled(true);
    // The simulated devices are plugged before MainWindow is built, so the window finds the bridge
    // at startup. That is why it already reports SPI mode and "Device Connected" below.
    bench = std::make_unique<UhidFrontEnd>(1, 1);
    std::string error;
    QVERIFY2(bench->plugAll(&error), error.c_str());
    QElapsedTimer timer;
    timer.start();
    window = std::make_unique<MainWindow>();
    window->show();
    qInfo("main window up after %lld ms", timer.elapsed());
    QCOMPARE(window->currentLinkMode(), int(MainWindow::SpiMode));
    QCOMPARE(statusText(*window), QString("Device Connected"));
}

void TestVmHotplug::cleanupTestCase()
{
    // The window goes first, while the devices it holds are still present; only then does the
    // bench remove them.
    window.reset();
    bench.reset();
}

void TestVmHotplug::bridgeUnplugAndReplugFollowTheWindow()
{
    // The spy is made before the unplug, so it counts every deviceChanged emitted by both the
    // unplug and the replug.
    QSignalSpy changes(window.get(), &MainWindow::deviceChanged);
    QVERIFY(window->currentDevice()->isOpen());

    QElapsedTimer timer;
    timer.start();
    bench->bridge(0).unplug();
    QTRY_COMPARE_WITH_TIMEOUT(statusText(*window), QString("Device Disconnected"), HotplugWaitMs);
    qInfo("unplug shown after %lld ms", timer.elapsed());
    QVERIFY(!window->currentDevice()->isOpen());
    // Only "at least one" change is required; the test does not fix how many notifications one
    // removal produces.
    QVERIFY(changes.count() >= 1);

    // This baseline means the replug must add at least one change of its own on top of those from
    // the unplug.
    const int changesAfterUnplug = changes.count();
    timer.restart();
    QVERIFY2(bench->bridge(0).plug(), bench->bridge(0).lastError().c_str());
    QTRY_COMPARE_WITH_TIMEOUT(statusText(*window), QString("Device Connected"), HotplugWaitMs);
    qInfo("replug shown after %lld ms", timer.elapsed());
    QVERIFY(window->currentDevice()->isOpen());
    QVERIFY(changes.count() > changesAfterUnplug);
    // Beyond being open, the reconnected link must also answer a chip query through the new node.
    QVERIFY(window->currentDevice()->checkChipId());
}

void TestVmHotplug::otherAdapterComingAndGoingKeepsTheLink()
{
    // Any HID arrival or removal re-checks the link: the bridge still
    // answers, so the window stays connected.
    QSignalSpy changes(window.get(), &MainWindow::deviceChanged);
    bench->usbAdapter(0).unplug();
    QTRY_VERIFY_WITH_TIMEOUT(changes.count() >= 1, HotplugWaitMs);
    QVERIFY2(bench->usbAdapter(0).plug(), bench->usbAdapter(0).lastError().c_str());
    QTRY_VERIFY_WITH_TIMEOUT(changes.count() >= 2, HotplugWaitMs);
    // Each change was handled as it came (direct connection): the link
    // was re-checked and still answers.
    QCOMPARE(statusText(*window), QString("Device Connected"));
    QVERIFY(window->currentDevice()->isOpen());
    QVERIFY(window->currentDevice()->checkChipId());
}

QTEST_MAIN(TestVmHotplug)
#include "tst_vmhotplug.moc"

// SPDX-License-Identifier: Apache-2.0
// The continuous test through the kernel's HID stack: the simulated USB
// adapter sends its package reports as a uhid device, the receive loop reads
// them over hidraw in its own thread, and the stop command ends both.
#include "UhidTestEnvironment.h"

#include "link/QHID_USB_Class.h"
#include "rftest/ContinuousTestConfig.h"
#include "rftest/QWorkThread.h"
#include "sim/SimUsbAdapter.h"
#include "sim/uhid/UhidFrontEnd.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <memory>

class TestVmRfTest : public QObject
{
    Q_OBJECT

private slots:
    void packagesArriveInOrderAndStopEndsThem();
};

void TestVmRfTest::packagesArriveInOrderAndStopEndsThem()
{
    SKIP_WITHOUT_UHID();
    UhidFrontEnd bench(0, 1);
    std::string error;
    QVERIFY2(bench.plugAll(&error), error.c_str());
    auto &adapter = dynamic_cast<SimUsbAdapter &>(bench.usbAdapter(0).model());
    // Slow enough for an emulated CPU to keep up with.
    adapter.packageGenerator().setStream({5000, 1, 0, {}});
    QHID_USB_Class usb;
    QVERIFY(usb.open());

    QThread thread;
    auto *worker = new QWorkThread(&usb);
    QSignalSpy messages(worker, &QWorkThread::printMessage);
    worker->moveToThread(&thread);
    connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
    thread.start();
    QMetaObject::invokeMethod(worker, "receivePackageNumber", Qt::QueuedConnection);

    QVERIFY(ContinuousTestConfig().sendStart(&usb));
    QTRY_VERIFY_WITH_TIMEOUT(messages.size() >= 20, 60000);
    QVERIFY(ContinuousTestConfig::sendStop(&usb));
    QTRY_VERIFY_WITH_TIMEOUT(!adapter.packageGenerator().isRunning(), 10000);
    worker->requestStop();
    thread.quit();
    QVERIFY(thread.wait(30000));

    for (int i = 0; i < messages.size(); ++i)
        QCOMPARE(messages.at(i).at(0).toString(), QString("0x%1").arg(i + 1, 0, 16));
    usb.close();
}

QTEST_GUILESS_MAIN(TestVmRfTest)
#include "tst_vmrftest.moc"

// SPDX-License-Identifier: Apache-2.0
// The tarnlink-uhid program as a user runs it: devices appear, commands on
// its input unplug and plug them, and both adapters share one chip.
#include "UhidTestEnvironment.h"

#include "HID/Hid"
#include "link/QHID_SPI_Class.h"
#include "link/QHID_USB_Class.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Upper bound for one reply in readReply, and for the program's exit after quit.
constexpr int ReplyWaitMs = 10000;

// Counts the enumerated HID interfaces with HID_VENDOR_ID and the given product. Each match adds
// the bool as 0 or 1.
int countDevices(uint16_t productId)
{
    int count = 0;
    for (const HidInterfaceInfo &info : HidOsLayer::current().enumerate())
        count += info.vendorId == HID_VENDOR_ID && info.productId == productId;
    return count;
}

} // namespace

// One program process, started in initTestCase, is driven over stdin/stdout by all slots in
// declaration order. quitRemovesTheDevices must stay last because it ends the process, and
// commandsUnplugAndPlugDevices plugs the bridge back in for the tests after it.
class TestVmUhidProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void startupListsDevicesWithTheirNodes();
    void commandsUnplugAndPlugDevices();
    void bothAdaptersReachOneChip();
    void badCommandsAreRefused_data();
    void badCommandsAreRefused();
    void quitRemovesTheDevices();

private:
    // Lines up to and including the closing "ok"/"ready" or "error: ..." line.
    QStringList readReply();
    QStringList command(const QString &line);

    QProcess program;
    // Startup output, ending with "ready", kept for startupListsDevicesWithTheirNodes.
    QStringList startup;
};

void TestVmUhidProgram::initTestCase()
{
    SKIP_WITHOUT_UHID();
    program.setProgram(TARNLINK_UHID_PROGRAM);
    program.setArguments({"--bridges", "1", "--usb-adapters", "1"});
    // The program's stderr goes straight to the test's stderr, so only stdout is parsed as
    // replies.
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start();
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
    startup = readReply();
    // value() yields an empty string on an empty list, so a missing "ready" fails the compare
    // instead of indexing out of range.
    QCOMPARE(startup.value(startup.size() - 1), QString("ready"));
}

void TestVmUhidProgram::cleanupTestCase()
{
    // The process is terminated only if it is still running; after quitRemovesTheDevices it has
    // normally exited already.
    if (program.state() != QProcess::NotRunning) {
        program.terminate();
        program.waitForFinished(5000);
    }
}

QStringList TestVmUhidProgram::readReply()
{
    QStringList lines;
    QElapsedTimer timer;
    timer.start();
    // Consumes complete lines until a terminator appears, otherwise waits in 200 ms steps. When
    // ReplyWaitMs runs out or the process has exited, the reply ends with "error: no reply".
    while (timer.elapsed() < ReplyWaitMs) {
        while (program.canReadLine()) {
            const QString line = QString::fromUtf8(program.readLine()).trimmed();
            lines << line;
            if (line == "ok" || line == "ready" || line.startsWith("error:"))
                return lines;
        }
        // waitForReadyRead also returns false on a plain timeout; the loop stops early only when
        // the process is gone.
        if (!program.waitForReadyRead(200) && program.state() == QProcess::NotRunning)
            break;
    }
    // This marker starts with "error:" like a real refusal, so badCommandsAreRefused excludes it
    // explicitly.
    lines << "error: no reply";
    return lines;
}

QStringList TestVmUhidProgram::command(const QString &line)
{
    // The newline ends the command line for the program.
    program.write((line + "\n").toUtf8());
    return readReply();
}

void TestVmUhidProgram::startupListsDevicesWithTheirNodes()
{
    // Three lines are expected: one per device, then "ready".
    QCOMPARE(startup.size(), 3);
    // The pattern accepts either kind on either line; each node it names must exist.
    const QRegularExpression pattern("^(bridge|usb) 0 plugged (/dev/hidraw\\d+)$");
    for (int i = 0; i < 2; ++i) {
        const QRegularExpressionMatch match = pattern.match(startup[i]);
        QVERIFY2(match.hasMatch(), qPrintable(startup[i]));
        QVERIFY(QFileInfo::exists(match.captured(2)));
    }
    QCOMPARE(countDevices(HID_BRIDGE_PRODUCT_ID), 1);
    QCOMPARE(countDevices(HID_USB_ADAPTER_PRODUCT_ID), 1);
}

void TestVmUhidProgram::commandsUnplugAndPlugDevices()
{
    CHid bridge;
    uint32_t count = 0;
    QCOMPARE(command("unplug bridge"), QStringList{"ok"});
    // Find with a null list reports the count only: false and 0 once the bridge is gone, while the
    // USB adapter stays present.
    QVERIFY(!bridge.Find(nullptr, &count));
    QCOMPARE(count, 0u);
    QCOMPARE(countDevices(HID_USB_ADAPTER_PRODUCT_ID), 1);
    QCOMPARE(command("list").value(0), QString("bridge 0 unplugged"));

    // The plug reply carries the new node path, then "ok".
    const QStringList plugged = command("plug bridge 0");
    QCOMPARE(plugged.size(), 2);
    QVERIFY2(plugged[0].startsWith("/dev/hidraw"), qPrintable(plugged[0]));
    QCOMPARE(plugged[1], QString("ok"));
    QVERIFY(bridge.Find(nullptr, &count));
    QCOMPARE(count, 1u);
}

void TestVmUhidProgram::bothAdaptersReachOneChip()
{
    QHID_SPI_Class spi;
    spi.setNotifyWindow(NativeWindowHandle(1));
    QHID_USB_Class usb;
    QVERIFY(spi.open());
    QVERIFY(usb.open());

    // The value is written over SPI, then checked in the program's chip with "reg", whose hex
    // address 90 matches 0x90 here.
    const uint8_t value = 0x5C;
    QVERIFY(spi.writeReg8(2, 0x90, &value));
    // The write returns once the kernel took the report; the program's
    // adapter applies it a moment later.
    QTRY_COMPARE(command("reg 2 90"), (QStringList{"0x5C", "ok"}));
    uint8_t read = 0;
    // Reading the same register through the USB adapter shows that both adapters share one chip.
    QVERIFY(usb.readReg8(2, 0x90, &read));
    QCOMPARE(int(read), 0x5C);
    spi.close();
    usb.close();
}

void TestVmUhidProgram::badCommandsAreRefused_data()
{
    QTest::addColumn<QString>("line");
    // Each row must get exactly one error line back and leave both devices plugged in.
    QTest::newRow("unknown verb") << "frobnicate";
    QTest::newRow("unknown kind") << "plug mouse";
    QTest::newRow("no such device") << "unplug usb 5";
    QTest::newRow("bad number") << "unplug usb x";
    // Register type 4 and address 0x1FF are both refused, while "reg 2 90" above is accepted.
    QTest::newRow("register type") << "reg 4 10";
    QTest::newRow("register address") << "reg 2 1FF";
}

void TestVmUhidProgram::badCommandsAreRefused()
{
    QFETCH(QString, line);
    const QStringList reply = command(line);
    QCOMPARE(reply.size(), 1);
    // The line must be a real refusal, not the timeout marker from readReply.
    QVERIFY2(reply[0].startsWith("error: ") && reply[0] != "error: no reply", qPrintable(reply[0]));
    // A refused command must not unplug anything: both product IDs are still counted once each.
    QCOMPARE(countDevices(HID_BRIDGE_PRODUCT_ID) + countDevices(HID_USB_ADAPTER_PRODUCT_ID), 2);
}

void TestVmUhidProgram::quitRemovesTheDevices()
{
    QCOMPARE(command("quit"), QStringList{"ok"});
    // After acknowledging quit, the program must exit normally with code 0 and remove both
    // devices.
    QVERIFY(program.waitForFinished(ReplyWaitMs));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(countDevices(HID_BRIDGE_PRODUCT_ID) + countDevices(HID_USB_ADAPTER_PRODUCT_ID), 0);
}

QTEST_GUILESS_MAIN(TestVmUhidProgram)
#include "tst_vmuhidprogram.moc"

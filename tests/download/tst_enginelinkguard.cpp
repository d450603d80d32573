// SPDX-License-Identifier: Apache-2.0
// The engines refuse, before they send anything, an operation the link in
// use cannot carry: the bridge's checks, single accesses and jobs on the USB
// or serial link; the USB adapter's RF commands and 32-bit reads elsewhere.
// Whatever reaches them (page, command-line tool), nothing goes on the wire.
#include "download/DownloadChecks.h"
#include "download/DownloadJobConfig.h"
#include "download/QHID_Worker.h"
#include "link/QHID_SPI_Class.h"
#include "link/QHID_USB_Class.h"
#include "link/QUART_Class.h"
#include "rftest/BerTest.h"
#include "rftest/ContinuousTestConfig.h"
#include "rftest/KmodCalibration.h"
#include "rftest/RfParameterCommands.h"
#include "support/EveryLinkBench.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

namespace {
using Operation = std::function<QString(QHID_Basic_Class *)>;

QString lastMessage(QObject *procedure, const std::function<bool()> &run)
{
    QSignalSpy messages(procedure, SIGNAL(message(QString)));
    const bool ok = run();
    if (ok)
        return "ran";
    return messages.isEmpty() ? QString("failed silently") : messages.last().at(0).toString();
}

QString kmod(QHID_Basic_Class *device, KmodCalibration::Rate rate)
{
    KmodCalibration calibration(device);
    calibration.setPause([](int) {});
    return lastMessage(&calibration, [&] { return calibration.run(rate); });
}

QString jobEnd(QHID_Basic_Class *device, bool otp)
{
    QHID_Worker worker(device, DownloadJobConfig::snapshot());
    QSignalSpy ends(&worker, &QHID_Worker::testEnd);
    if (otp)
        worker.doOTPDownload();
    else
        worker.doDownloadWork();
    return ends.size() == 1 && !ends.first().at(0).toBool() ? ends.first().at(1).toString() : QString("no failure");
}
} // namespace

Q_DECLARE_METATYPE(Operation)

class TestEngineLinkGuard : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void refusedOperationSendsNothing_data();
    void refusedOperationSendsNothing();
    void allowedOperationStillRuns();

private:
    QHID_Basic_Class *openLink(const QString &kind);

    std::unique_ptr<EveryLinkBench> links;
    std::unique_ptr<QHID_Basic_Class> link;
};

void TestEngineLinkGuard::init()
{
    links = std::make_unique<EveryLinkBench>();
    QVERIFY(links->start());
}

void TestEngineLinkGuard::cleanup()
{
    link.reset();
    links.reset();
}

QHID_Basic_Class *TestEngineLinkGuard::openLink(const QString &kind)
{
    if (kind == "USB")
        link = std::make_unique<QHID_USB_Class>();
    else if (kind == "SPI")
        link = std::make_unique<QHID_SPI_Class>();
    else
        link = std::make_unique<QUART_Class>(links->serialPortPath(), 115200, QSerialPortPlus::Data8,
                                             QSerialPortPlus::NoParity, QSerialPortPlus::OneStop,
                                             QSerialPortPlus::NoFlowControl);
    link->setNotifyWindow(NativeWindowHandle(1));
    if (!link->open())
        return nullptr;
    links->clearTraffic();
    return link.get();
}

void TestEngineLinkGuard::refusedOperationSendsNothing_data()
{
    QTest::addColumn<QString>("linkKind");
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QString>("refusal");

    const auto crc = [](QHID_Basic_Class *d) {
        DownloadChecks::CrcStatus status;
        return DownloadChecks(d).readCrcCheck(&status);
    };
    const auto mbist = [](QHID_Basic_Class *d) {
        uint8_t status = 0;
        return DownloadChecks(d).readMbistCheck(&status);
    };
    const auto blank = [](QHID_Basic_Class *d) {
        bool isBlank = false;
        return DownloadChecks(d).readOtpBlank(&isBlank);
    };
    const auto regRead = [](QHID_Basic_Class *d) {
        uint8_t value = 0;
        return DownloadChecks(d).readRegister(0x22, &value);
    };
    const auto otpRead = [](QHID_Basic_Class *d) {
        uint8_t value = 0;
        return DownloadChecks(d).readOtpByte(0x10, &value);
    };
    const Operation bridgeOps[] = {
        crc,     mbist,
        blank,   [](QHID_Basic_Class *d) { return DownloadChecks(d).writeRegister(0x22, 0xA5); },
        regRead, [](QHID_Basic_Class *d) { return DownloadChecks(d).writeOtpWord(0x10, 0x11223344); },
        otpRead,
    };
    const char *bridgeNames[] = {"The CRC check", "The Mbist check", "The OTP blank check", "REG Write", "REG Read",
                                 "OTP Write",     "OTP Read"};
    for (const QString kind : {"USB", "UART"}) {
        const QString inUse = QString("; the link in use is the %1 link. Nothing was sent.").arg(kind);
        for (size_t i = 0; i < std::size(bridgeOps); ++i)
            QTest::addRow("%s on %s", bridgeNames[i], qPrintable(kind))
                << kind << bridgeOps[i] << QString(bridgeNames[i]) + " needs the SPI link" + inUse;
        // The jobs refuse as they always did, before their first transfer.
        QTest::addRow("flash job on %s", qPrintable(kind))
            << kind << Operation([](QHID_Basic_Class *d) { return jobEnd(d, false); }) << "SPI link not available.";
        QTest::addRow("OTP job on %s", qPrintable(kind))
            << kind << Operation([](QHID_Basic_Class *d) { return jobEnd(d, true); }) << "SPI link not available.";
    }

    const Operation update = [](QHID_Basic_Class *d) {
        RfParameterCommands commands(d);
        commands.setPause([](int) {});
        return lastMessage(&commands, [&] { return commands.sendAll(RfParameters()); });
    };
    const Operation continuousStart = [](QHID_Basic_Class *d) {
        return ContinuousTestConfig().sendStart(d) ? QString("ran") : QString("refused");
    };
    for (const QString kind : {"SPI", "UART"}) {
        const QString inUse = QString("; the link in use is the %1 link. Nothing was sent.").arg(kind);
        QTest::addRow("Update on %s", qPrintable(kind)) << kind << update << "Update needs the USB link" + inUse;
        QTest::addRow("continuous start on %s", qPrintable(kind)) << kind << continuousStart << "refused";
    }
    for (const auto rate : {KmodCalibration::Rate::Rate2M, KmodCalibration::Rate::Rate1M})
        QTest::addRow("KMOD %s on SPI", qPrintable(KmodCalibration::rateName(rate)))
            << "SPI" << Operation([rate](QHID_Basic_Class *d) { return kmod(d, rate); })
            << QString("KMOD %1 needs the USB or UART link; the link in use is the SPI link. Nothing was "
                       "sent.")
                   .arg(KmodCalibration::rateName(rate));
}

void TestEngineLinkGuard::refusedOperationSendsNothing()
{
    QFETCH(QString, linkKind);
    QFETCH(Operation, operation);
    QFETCH(QString, refusal);
    QHID_Basic_Class *device = openLink(linkKind);
    QVERIFY(device);
    const auto otpBefore = links->bench().chip().otp(0, 64);
    const uint8_t workModeBefore = links->bench().bridgeModel().bridgeReg(SimSpiBridge::WorkModeReg);

    QCOMPARE(operation(device), refusal);
    QCOMPARE(links->sentCount(), size_t(0));
    QCOMPARE(links->bench().chip().otp(0, 64), otpBefore);
    QCOMPARE(links->bench().bridgeModel().bridgeReg(SimSpiBridge::WorkModeReg), workModeBefore);
}

// The guard is no blanket refusal: what a link carries still runs on it.
void TestEngineLinkGuard::allowedOperationStillRuns()
{
    QHID_Basic_Class *device = openLink("SPI");
    QVERIFY(device);
    uint8_t value = 0;
    QCOMPARE(DownloadChecks(device).readRegister(SimSpiBridge::WorkModeReg, &value), QString());
    QVERIFY(links->sentCount() > 0);

    device = openLink("UART");
    QVERIFY(device);
    QVERIFY(!kmod(device, KmodCalibration::Rate::Rate1M).contains("needs the"));
    QVERIFY(links->sentCount() > 0);

    device = openLink("USB");
    QVERIFY(device);
    QVERIFY(ContinuousTestConfig().sendStart(device));
    QVERIFY(ContinuousTestConfig::sendStop(device));
    QVERIFY(links->sentCount() > 0);
}

QTEST_GUILESS_MAIN(TestEngineLinkGuard)
#include "tst_enginelinkguard.moc"

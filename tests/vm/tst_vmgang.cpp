// SPDX-License-Identifier: Apache-2.0
// Gang programming through the kernel's HID stack: two uhid bridges, each on
// a chip of its own, programmed at once by "tarnlink-cli flash --all"; a
// fault on one bridge fails that board alone.
#include "UhidTestEnvironment.h"

#include "sim/SimChip.h"
#include "sim/SimSpiBridge.h"
#include "sim/uhid/UhidDevice.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <unistd.h>

namespace {
// Longer than the kernel's 32-report queue towards the front-end many times
// over: the CLI streams the data without waiting for answers.
constexpr int ImageSize = 32 * 1024;
constexpr int FinishLimitMs = 300000;

QByteArray memoryOf(const SimChip &chip, int size)
{
    const std::vector<uint8_t> bytes = chip.memory(0, uint32_t(size));
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()));
}
} // namespace

class TestVmGang : public QObject
{
    Q_OBJECT
private slots:
    void bothBoardsProgrammedOneFaultFailsAlone();
};

void TestVmGang::bothBoardsProgrammedOneFaultFailsAlone()
{
    SKIP_WITHOUT_UHID();
    SimChip chipA;
    SimChip chipB;
    auto modelA = std::make_shared<SimSpiBridge>(chipA);
    auto modelB = std::make_shared<SimSpiBridge>(chipB);
    const std::string prefix = "tarnlink-gang-" + std::to_string(::getpid()) + "-";
    UhidDevice bridgeA(modelA, prefix + "a");
    UhidDevice bridgeB(modelB, prefix + "b");
    QVERIFY2(bridgeA.plug(), bridgeA.lastError().c_str());
    QVERIFY2(bridgeB.plug(), bridgeB.lastError().c_str());

    QTemporaryDir scratch;
    QByteArray image(ImageSize, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i * 7 % 253);
    QFile file(scratch.filePath("gang.bin"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(image);
    file.close();

    // Board B's bridge refuses to power its target (an answer, so it works
    // through uhid too).
    modelB->setPowerRefused(true);
    QProcess cli;
    cli.setWorkingDirectory(scratch.path());
    cli.start(TARNLINK_CLI_PROGRAM, {"--json", "flash", "--all", file.fileName()});
    QVERIFY(cli.waitForStarted());
    QVERIFY(cli.waitForFinished(FinishLimitMs));
    const QByteArray err = cli.readAllStandardError();
    QCOMPARE(cli.exitCode(), 1);

    QHash<QString, QJsonObject> results;
    for (const QByteArray &line : cli.readAllStandardOutput().split('\n')) {
        const QJsonObject result = QJsonDocument::fromJson(line).object();
        if (!result.isEmpty())
            results.insert(result.value("adapter").toString(), result);
    }
    QCOMPARE(results.size(), 2);
    const QJsonObject resultA = results.value(QString::fromStdString(bridgeA.hidrawPath()));
    const QJsonObject resultB = results.value(QString::fromStdString(bridgeB.hidrawPath()));
    QVERIFY2(resultA.value("ok").toBool(), qPrintable(resultA.value("error").toString() + err));
    QCOMPARE(resultB.value("ok").toBool(), false);
    QCOMPARE(resultB.value("exit").toInt(), 1);
    QCOMPARE(memoryOf(chipA, ImageSize), image);
    QVERIFY(memoryOf(chipB, ImageSize) != image);
}

QTEST_GUILESS_MAIN(TestVmGang)
#include "tst_vmgang.moc"

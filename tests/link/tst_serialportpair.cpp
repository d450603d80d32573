// SPDX-License-Identifier: Apache-2.0
// The serial port stack of the Windows build against a real null-modem pair:
// scripts/test-windows.sh joins two pseudo-terminals with socat and maps them
// to Wine COM ports, named by TARNLINK_TEST_SERIAL_PAIR ("COM11:COM12").
#include "link/QSerialPortPlus.h"

#include <QElapsedTimer>
#include <QSerialPortInfo>
#include <QtTest>

#include <memory>

namespace {
// The upper bound, in ms, for every wait on the pair.
constexpr int AnswerMs = 5000;

// An unset or empty variable gives an empty list, because `SkipEmptyParts` drops empty pieces.
// `initTestCase` then fails with its message.
QStringList pairNames()
{
    return QString::fromLocal8Bit(qgetenv("TARNLINK_TEST_SERIAL_PAIR")).split(':', Qt::SkipEmptyParts);
}

// Reads until `count` bytes arrived or the time is up.
QByteArray readAtLeast(QSerialPortPlus &port, int count)
{
    // Bytes are appended as they come, so the result can be longer than `count`. If time runs out
    // it comes back short, and the caller's compare then shows what did arrive.
    QByteArray bytes;
    QElapsedTimer timer;
    timer.start();
    while (bytes.size() < count && timer.elapsed() < AnswerMs) {
        // Buffered bytes are taken without waiting. Otherwise each wait is only as long as the
        // part of the 5000 ms budget that is left.
        if (port.bytesAvailable() > 0 || port.waitForReadyRead(int(AnswerMs - timer.elapsed())))
            bytes += port.takeAll();
    }
    return bytes;
}
} // namespace

class TestSerialPortPair : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void listsBothEnds();
    void opensWithTheLinkSettings();
    void carriesBytesBothWays_data();
    void carriesBytesBothWays();
    void readTimesOutWhenNothingCame();
    void discardInputDropsWhatArrived();

private:
    // The two port names from the environment. Index 0 is opened as `near` and index 1 as `far`.
    QStringList names;
    // Both ends are made and opened anew in `init` and closed by `cleanup` resetting them, so each
    // test starts with empty buffers.
    std::unique_ptr<QSerialPortPlus> near;
    std::unique_ptr<QSerialPortPlus> far;
};

void TestSerialPortPair::initTestCase()
{
    names = pairNames();
    // Exactly two names are required. Every later test indexes `names[0]` and `names[1]`.
    QVERIFY2(names.size() == 2, "TARNLINK_TEST_SERIAL_PAIR must name two COM ports, e.g. COM11:COM12");
}

void TestSerialPortPair::init()
{
    near = std::make_unique<QSerialPortPlus>();
    far = std::make_unique<QSerialPortPlus>();
    // Both ends get the same settings so the bytes line up on either side.
    for (const auto &[port, name] : {std::pair{near.get(), names[0]}, std::pair{far.get(), names[1]}}) {
        port->setPortName(name);
        port->setBaudRate(QSerialPort::Baud115200);
        port->setDataBits(QSerialPort::Data8);
        port->setParity(QSerialPort::NoParity);
        port->setStopBits(QSerialPort::OneStop);
        port->setFlowControl(QSerialPort::NoFlowControl);
        // On a failed open the macro returns from `init`, so a failure on the first port leaves
        // the second unopened.
        QVERIFY2(port->open(QIODevice::ReadWrite), qPrintable(name + ": " + port->errorString()));
    }
}

void TestSerialPortPair::cleanup()
{
    near.reset();
    far.reset();
}

void TestSerialPortPair::listsBothEnds()
{
    QStringList listed;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        listed << info.portName();
    for (const QString &name : names)
        QVERIFY2(listed.contains(name), qPrintable(name + " missing from " + listed.join(", ")));
}

void TestSerialPortPair::opensWithTheLinkSettings()
{
    // The settings are changed on an already open port. The other settings must stay as `init` set
    // them, with no error recorded.
    QVERIFY(near->setBaudRate(921600));
    QVERIFY(near->setParity(QSerialPort::EvenParity));
    QCOMPARE(near->baudRate(), 921600);
    QCOMPARE(near->parity(), QSerialPort::EvenParity);
    QCOMPARE(near->dataBits(), QSerialPort::Data8);
    QCOMPARE(near->stopBits(), QSerialPort::OneStop);
    QCOMPARE(near->error(), QSerialPort::NoError);
}

void TestSerialPortPair::carriesBytesBothWays_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("one frame") << QByteArray::fromHex("55aa0301fe00");
    QByteArray everyByte;
    for (int value = 0; value < 256; ++value)
        everyByte.append(char(value));
    QTest::newRow("every byte value") << everyByte;
    // 4096 bytes: sixteen copies of every value from 0 to 255.
    QTest::newRow("4 KiB") << everyByte.repeated(16);
}

void TestSerialPortPair::carriesBytesBothWays()
{
    QFETCH(QByteArray, bytes);
    QCOMPARE(near->sendBytes(bytes.constData(), bytes.size()), qint64(bytes.size()));
    // `waitForBytesWritten` can return false when everything was already written, so an empty
    // write queue counts as success too.
    QVERIFY(near->waitForBytesWritten(AnswerMs) || near->bytesToWrite() == 0);
    QCOMPARE(readAtLeast(*far, bytes.size()), bytes);

    // The answer is at most 16 bytes. For the 6-byte frame, `right(16)` is the whole frame.
    const QByteArray answer = bytes.right(16);
    QCOMPARE(far->sendBytes(answer.constData(), answer.size()), qint64(answer.size()));
    QCOMPARE(readAtLeast(*near, answer.size()), answer);
}

void TestSerialPortPair::readTimesOutWhenNothingCame()
{
    QElapsedTimer timer;
    timer.start();
    // Nothing was sent, so the 300 ms wait must time out. Anything under 250 ms counts as
    // returning early.
    QVERIFY(!near->waitForReadyRead(300));
    const qint64 waited = timer.elapsed();
    QVERIFY2(waited >= 250, qPrintable(QString("returned after %1 ms").arg(waited)));
    // After the timeout there is nothing to take.
    QVERIFY(near->takeAll(4).isEmpty());
}

void TestSerialPortPair::discardInputDropsWhatArrived()
{
    const QByteArray stale = "stale bytes";
    far->sendBytes(stale.constData(), stale.size());
    far->waitForBytesWritten(AnswerMs);
    QElapsedTimer timer;
    timer.start();
    // Waits in 100 ms steps until all 11 stale bytes are buffered, so the discard is tested
    // against input that has really arrived.
    while (near->bytesAvailable() < stale.size() && timer.elapsed() < AnswerMs)
        near->waitForReadyRead(100);
    QCOMPARE(near->bytesAvailable(), qint64(stale.size()));
    // After the discard, bytes sent later must still come through, so the discard drops only what
    // was buffered.
    near->discardInput();
    QCOMPARE(near->bytesAvailable(), qint64(0));
    const QByteArray fresh = "fresh";
    far->sendBytes(fresh.constData(), fresh.size());
    QCOMPARE(readAtLeast(*near, fresh.size()), fresh);
}

QTEST_GUILESS_MAIN(TestSerialPortPair)
#include "tst_serialportpair.moc"

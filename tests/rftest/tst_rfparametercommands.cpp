// SPDX-License-Identifier: Apache-2.0
// RF parameter commands against the simulated USB adapter: the bytes that
// reach it, what the chip's registers hold afterwards, the log lines, and
// the range checks of the fields.
#include "RfTestBench.h"
#include "rftest/RfParameterCommands.h"

#include <QSignalSpy>
#include <QtTest>

// Drives RfParameterCommands against an RfTestBench whose simulated adapter records every report
// and whose simulated chip holds registers the commands change. The pause is replaced by a no-op
// or a recorder, so no test actually sleeps. commandBytes calls one setter per data row through
// callSetter. It then checks three things: the reports sent under that row's command code, the
// single message line, and the register the command lands in. sendAllStopsAtFirstFailure makes the
// adapter refuse one command code and checks that sendAll logs up to the failing step and sends
// nothing after it. The range and field tests call RfParameters directly, without a bench.
class TestRfParameterCommands : public QObject
{
    Q_OBJECT

private slots:
    void commandBytes_data();
    void commandBytes();
    void sendAllStopsAtFirstFailure_data();
    void sendAllStopsAtFirstFailure();
    void powerWaitsBetweenItsTwoCommands();
    void rangeErrors_data();
    void rangeErrors();
    void fieldValues_data();
    void fieldValues();
};

namespace {
// One entry per setter of RfParameterCommands, so a data row can name the setter it calls.
enum class Setter { Channel, Power, Arc, Ard, DataRate };

// Calls the setter the row names and returns its result; for DataRate the value is passed on as an
// int index.
bool callSetter(RfParameterCommands &commands, Setter setter, uint32_t value)
{
    switch (setter) {
    case Setter::Channel: return commands.setChannel(value);
    case Setter::Power: return commands.setOutputPower(value);
    case Setter::Arc: return commands.setArc(value);
    case Setter::Ard: return commands.setArd(value);
    case Setter::DataRate: return commands.setDataRate(int(value));
    }
    // Reached only for a value outside the enum; returning false makes the QVERIFY in the caller
    // fail.
    return false;
}
} // namespace
// Needed so QTest::addColumn<Setter> and QFETCH can store a Setter in a data row.
Q_DECLARE_METATYPE(Setter)

void TestRfParameterCommands::commandBytes_data()
{
    QTest::addColumn<Setter>("setter");
    QTest::addColumn<uint>("value");
    QTest::addColumn<int>("cmd");
    QTest::addColumn<QList<QByteArray>>("data"); // per command report
    QTest::addColumn<QString>("logLine");
    QTest::addColumn<int>("reg"); // dig register it lands in
    QTest::addColumn<int>("regBefore");
    QTest::addColumn<int>("regAfter");

    // Each row gives the value, the command code its reports are filtered by, the data of each
    // report in order, the one log line, and a register read with reg8(2, reg) with its value
    // before and after. Power sends two 0xFA reports, and ARC and ARD also use 0xFA, so those rows
    // differ by data, not by code.
    QTest::newRow("channel 100") << Setter::Channel << 100u << 0xF2 << QList<QByteArray>{hex("250164")}
                                 << "Set channel:100 OK." << 0x05 << 0x00 << 100;
    QTest::newRow("power 5") << Setter::Power << 5u << 0xFA
                             << QList<QByteArray>{hex("ffff06020102"), hex("ffff06040410")} << "Set output power:5 OK."
                             << 0x06 << 0xE9 << 0xFB;
    QTest::newRow("power 3") << Setter::Power << 3u << 0xFA
                             << QList<QByteArray>{hex("ffff06020106"), hex("ffff06040400")} << "Set output power:3 OK."
                             << 0x06 << 0x10 << 0x06;
    QTest::newRow("ARC 10") << Setter::Arc << 10u << 0xFA << QList<QByteArray>{hex("ffff0403000a")} << "Set ARC:10 OK."
                            << 0x04 << 0xF3 << 0xFA;
    QTest::newRow("ARD 10") << Setter::Ard << 10u << 0xFA << QList<QByteArray>{hex("ffff040704a0")} << "Set ARD:10 OK."
                            << 0x04 << 0x3F << 0xAF;
    QTest::newRow("1M") << Setter::DataRate << 0u << 0xC8 << QList<QByteArray>{hex("00")} << "Set 1M OK." << 0x06
                        << 0x0F << 0x07;
    QTest::newRow("2M") << Setter::DataRate << 1u << 0xC8 << QList<QByteArray>{hex("01")} << "Set 2M OK." << 0x06
                        << 0x07 << 0x0F;
    // An index of 2 is sent and logged exactly as index 1, as 2M.
    QTest::newRow("index 2 is 2M") << Setter::DataRate << 2u << 0xC8 << QList<QByteArray>{hex("01")} << "Set 2M OK."
                                   << 0x06 << 0x00 << 0x08;
}

void TestRfParameterCommands::commandBytes()
{
    QFETCH(Setter, setter);
    QFETCH(uint, value);
    QFETCH(int, cmd);
    QFETCH(QList<QByteArray>, data);
    QFETCH(QString, logLine);
    QFETCH(int, reg);
    QFETCH(int, regBefore);
    QFETCH(int, regAfter);

    RfTestBench rig;
    // Seeds the register before the command runs, so regAfter shows that the write reached the
    // chip.
    rig.chip().setReg8(2, uint8_t(reg), uint8_t(regBefore));
    RfParameterCommands commands(rig.link.get());
    // A no-op pause keeps the wait inside the power command out of the test's run time.
    commands.setPause([](int) {});
    QSignalSpy messages(&commands, &RfParameterCommands::message);

    QVERIFY(callSetter(commands, setter, value));

    // Only reports with this command code are collected, and their count must equal the number of
    // data entries in the row.
    const QList<QByteArray> sent = rig.sentCommands(uint8_t(cmd));
    QCOMPARE(sent.size(), data.size());
    for (int i = 0; i < sent.size(); ++i) {
        // Each report is a 32-byte block: four bytes, then the data, then filler. For 3 bytes of
        // data, mid(7) must be 25 bytes of 0xFF.
        QCOMPARE(RfTestBench::commandData(sent[i]), data[i]);
        // The rest of the 32-byte block stays 0xFF.
        QCOMPARE(sent[i].mid(4 + data[i].size()), QByteArray(28 - data[i].size(), char(0xFF)));
    }
    // Exactly one message per setter call, even when power sends two reports.
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.at(0).at(0).toString(), logLine);
    // Read back from the simulated chip, so the command was applied and not only sent.
    QCOMPARE(int(rig.chip().reg8(2, uint8_t(reg))), regAfter);
}

void TestRfParameterCommands::sendAllStopsAtFirstFailure_data()
{
    QTest::addColumn<int>("refused");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("reportsSent");

    // reportsSent counts 1 for channel, 2 for power, and 1 each for ARC, ARD and data rate: 6 when
    // every step passes.
    QTest::newRow("all pass") << 0
                              << QStringList{"Set channel:0 OK.", "Set output power:7 OK.", "Set ARC:15 OK.",
                                             "Set ARD:15 OK.", "Set 2M OK."}
                              << 6;
    // A refused command is not among the sent reports, so refusing 0xF2 leaves 0; the failing step
    // logs "fail." in place of its value.
    QTest::newRow("channel refused") << 0xF2 << QStringList{"Set channel fail."} << 0;
    // ARC and ARD also use 0xFA, but power is the first step on that code, so only channel's one
    // report goes out.
    QTest::newRow("bit-field writes refused")
        << 0xFA << QStringList{"Set channel:0 OK.", "Set output power fail."} << 1;
    QTest::newRow("data rate refused") << 0xC8
                                       << QStringList{"Set channel:0 OK.", "Set output power:7 OK.", "Set ARC:15 OK.",
                                                      "Set ARD:15 OK.", "Set 2M fail."}
                                       << 5;
}

void TestRfParameterCommands::sendAllStopsAtFirstFailure()
{
    QFETCH(int, refused);
    QFETCH(QStringList, lines);
    QFETCH(int, reportsSent);

    RfTestBench rig;
    // A 0 in the row means no command is refused.
    if (refused)
        rig.adapter().refuseCommand(uint8_t(refused));
    RfParameterCommands commands(rig.link.get());
    commands.setPause([](int) {});
    QSignalSpy messages(&commands, &RfParameterCommands::message);

    RfParameters p;
    p.channel = 0;
    p.power = 7;
    p.arc = 15;
    p.ard = 15;
    p.dataRateIndex = 1;
    // sendAll returns true only when every step succeeded.
    QCOMPARE(commands.sendAll(p), refused == 0);

    QStringList logged;
    for (const QList<QVariant> &args : messages)
        logged << args.at(0).toString();
    QCOMPARE(logged, lines);
    // Counts every report on the device, whatever its code, so any step sent after the failure
    // would show here.
    QCOMPARE(int(rig.adapterDevice->sentReports().size()), reportsSent);
}

void TestRfParameterCommands::powerWaitsBetweenItsTwoCommands()
{
    RfTestBench rig;
    RfParameterCommands commands(rig.link.get());
    QList<int> pauses;
    // When the pause runs, exactly one 0xFA report has gone out, so the wait falls between the two
    // power commands.
    commands.setPause([&](int ms) {
        pauses << ms;
        QCOMPARE(rig.sentCommands(0xFA).size(), 1); // between the two
    });
    QVERIFY(commands.setOutputPower(4));
    // One pause of 100 ms per power setting.
    QCOMPARE(pauses, QList<int>{100});
    QCOMPARE(rig.sentCommands(0xFA).size(), 2);
}

void TestRfParameterCommands::rangeErrors_data()
{
    QTest::addColumn<uint>("channel");
    QTest::addColumn<uint>("power");
    QTest::addColumn<uint>("arc");
    QTest::addColumn<uint>("ard");
    QTest::addColumn<QString>("error");

    // An empty QString means no error; each bound is inclusive, so 127, 7, 15 and 15 all pass.
    QTest::newRow("all at their limits") << 127u << 7u << 15u << 15u << QString();
    QTest::newRow("channel 128") << 128u << 7u << 15u << 15u << "Channel must be 0-127.";
    QTest::newRow("power 8") << 0u << 8u << 0u << 0u << "Output power must be 0-7.";
    QTest::newRow("ARC 16") << 0u << 0u << 16u << 0u << "ARC must be 0-15.";
    QTest::newRow("ARD 16") << 0u << 0u << 0u << 16u << "ARD must be 0-15.";
    // Fields are checked in the order channel, power, ARC, ARD, and only the first failure is
    // reported.
    QTest::newRow("first failing wins") << 200u << 9u << 99u << 99u << "Channel must be 0-127.";
    // uint32_t(-1) is 4294967295, far above 127, so a negative entry fails as too large.
    QTest::newRow("negative wraps to large") << uint32_t(-1) << 0u << 0u << 0u << "Channel must be 0-127.";
}

void TestRfParameterCommands::rangeErrors()
{
    QFETCH(uint, channel);
    QFETCH(uint, power);
    QFETCH(uint, arc);
    QFETCH(uint, ard);
    QFETCH(QString, error);
    RfParameters p;
    p.channel = channel;
    p.power = power;
    p.arc = arc;
    p.ard = ard;
    QCOMPARE(p.rangeError(), error);
}

void TestRfParameterCommands::fieldValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("value");
    // Text that is empty or does not parse as a number gives 0; "007" parses as decimal 7.
    QTest::newRow("empty") << "" << 0u;
    QTest::newRow("digits") << "127" << 127u;
    QTest::newRow("leading zeros") << "007" << 7u;
    QTest::newRow("not a number") << "x1" << 0u;
}

void TestRfParameterCommands::fieldValues()
{
    QFETCH(QString, text);
    QFETCH(uint, value);
    QCOMPARE(RfParameters::fieldValue(text), uint32_t(value));
}

QTEST_GUILESS_MAIN(TestRfParameterCommands)
#include "tst_rfparametercommands.moc"

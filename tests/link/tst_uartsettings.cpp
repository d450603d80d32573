// SPDX-License-Identifier: Apache-2.0
// The serial settings value goes into the settings dialog and comes back out
// unchanged, through the boxes and through the settings file.
#include "support/SimSerialStart.h"
#include "app/QUartConfig.h"
#include "link/UartSettings.h"
#include "sim/SimChip.h"
#include "sim/SimSerialTarget.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// Round-trips a UartSettings value through the QUartConfig dialog and an INI file in a temporary
// directory. Each data row is shown in the dialog and saved, then read back from that dialog. A
// second, fresh dialog then loads the same file, saves it again, and must report an equal value.
// Q_DECLARE_METATYPE lets UartSettings be a QTest data column and be compared with QCOMPARE.
Q_DECLARE_METATYPE(UartSettings)

namespace {
// Builds a settings value field by field. portName keeps its default and is filled in by the test
// itself, since every row needs a port that exists.
UartSettings line(qint32 baudRate, QSerialPortPlus::DataBits dataBits, QSerialPortPlus::Parity parity,
                  QSerialPortPlus::StopBits stopBits, QSerialPortPlus::FlowControl flowControl)
{
    UartSettings settings;
    settings.baudRate = baudRate;
    settings.dataBits = dataBits;
    settings.parity = parity;
    settings.stopBits = stopBits;
    settings.flowControl = flowControl;
    return settings;
}
} // namespace

class TestUartSettings : public QObject
{
    Q_OBJECT

private slots:
    void roundTripsThroughTheDialog_data()
    {
        QTest::addColumn<UartSettings>("value");
        QTest::newRow("defaults") << UartSettings();
        QTest::newRow("every box changed") << line(921600, QSerialPortPlus::Data7, QSerialPortPlus::MarkParity,
                                                   QSerialPortPlus::OneAndHalfStop, QSerialPortPlus::SoftwareControl);
        QTest::newRow("short words, even parity") << line(57600, QSerialPortPlus::Data5, QSerialPortPlus::EvenParity,
                                                          QSerialPortPlus::TwoStop, QSerialPortPlus::HardwareControl);
        // 250000 is a rate the row title says the dialog's list lacks, so a rate that is typed in
        // must also come back unchanged.
        QTest::newRow("rate not in the list") << line(250000, QSerialPortPlus::Data6, QSerialPortPlus::OddParity,
                                                      QSerialPortPlus::OneStop, QSerialPortPlus::NoFlowControl);
    }

    void roundTripsThroughTheDialog()
    {
        QFETCH(UartSettings, value);
        // A port that exists: the dialog drops a typed path that does not.
        SimChip chip;
        SimSerialTarget target(chip);
        START_SIM_SERIAL_TARGET(target);
        value.portName = QString::fromStdString(target.portPath());
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QSettings store(dir.filePath("uart.ini"), QSettings::IniFormat);

        QUartConfig dialog;
        dialog.showSettings(value);
        dialog.saveSettings(&store);
        QCOMPARE(dialog.settings(), value);

        QUartConfig reloaded;
        // A fresh dialog must differ from the value. Otherwise the final comparison could pass
        // without loadSettings doing anything.
        QVERIFY(reloaded.settings() != value);
        reloaded.loadSettings(&store);
        reloaded.saveSettings(&store);
        QCOMPARE(reloaded.settings(), value);
    }
};

QTEST_MAIN(TestUartSettings)
#include "tst_uartsettings.moc"

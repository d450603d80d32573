// SPDX-License-Identifier: Apache-2.0
#ifndef WINSERIALPORT_H
#define WINSERIALPORT_H

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

// The serial port of the Windows build (Qt's serial port module is not
// available there): a COM port opened with CreateFileW and driven with
// blocking calls bounded by SetCommTimeouts, for a link that works without
// an event loop. Its enumerations carry the values Qt's QSerialPort gives
// them, because the settings file stores those values.
class WinSerialPort : public QIODevice
{
    Q_OBJECT
public:
    enum Direction { Input = 1, Output = 2, AllDirections = Input | Output };
    Q_DECLARE_FLAGS(Directions, Direction)
    enum BaudRate {
        Baud1200 = 1200,
        Baud2400 = 2400,
        Baud4800 = 4800,
        Baud9600 = 9600,
        Baud19200 = 19200,
        Baud38400 = 38400,
        Baud57600 = 57600,
        Baud115200 = 115200
    };
    enum DataBits { Data5 = 5, Data6 = 6, Data7 = 7, Data8 = 8 };
    enum Parity { NoParity = 0, EvenParity = 2, OddParity = 3, SpaceParity = 4, MarkParity = 5 };
    enum StopBits { OneStop = 1, OneAndHalfStop = 3, TwoStop = 2 };
    enum FlowControl { NoFlowControl = 0, HardwareControl = 1, SoftwareControl = 2 };
    enum SerialPortError {
        NoError = 0,
        DeviceNotFoundError = 1,
        PermissionError = 2,
        OpenError = 3,
        WriteError = 7,
        ReadError = 8,
        ResourceError = 9,
        UnsupportedOperationError = 10,
        UnknownError = 11,
        TimeoutError = 12,
        NotOpenError = 13
    };

    explicit WinSerialPort(QObject *parent = nullptr);
    explicit WinSerialPort(const QString &name, QObject *parent = nullptr);
    ~WinSerialPort() override;

    // COM port names the system lists (HKLM\HARDWARE\DEVICEMAP\SERIALCOMM).
    static QStringList availablePortNames();

    void setPortName(const QString &name);
    QString portName() const { return name; }

    bool setBaudRate(qint32 rate, Directions directions = AllDirections);
    qint32 baudRate(Directions directions = AllDirections) const;
    bool setDataBits(DataBits bits);
    DataBits dataBits() const { return lineDataBits; }
    bool setParity(Parity value);
    Parity parity() const { return lineParity; }
    bool setStopBits(StopBits bits);
    StopBits stopBits() const { return lineStopBits; }
    bool setFlowControl(FlowControl value);
    FlowControl flowControl() const { return lineFlowControl; }

    bool open(OpenMode mode) override;
    void close() override;
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    qint64 bytesToWrite() const override { return 0; }
    bool waitForReadyRead(int msecs = 30000) override;
    // Writes complete inside write(): nothing is ever left to wait for.
    bool waitForBytesWritten(int msecs = 30000) override;
    bool flush();
    bool clear(Directions directions = AllDirections);

    SerialPortError error() const { return lastError; }
    void clearError() { setError(NoError); }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    bool applyLineSettings();
    bool setReadTimeout(int msecs);
    // Reads what the driver holds, waiting up to msecs for a first byte
    // (0: not at all); false on a failed read.
    bool pullFromDriver(int msecs);
    void setError(SerialPortError error, const QString &text = QString());
    void setSystemError(SerialPortError error, unsigned long code);
    bool failUnlessOpen();

    QString name;
    void *handle;
    qint32 lineBaudRate = Baud9600;
    DataBits lineDataBits = Data8;
    Parity lineParity = NoParity;
    StopBits lineStopBits = OneStop;
    FlowControl lineFlowControl = NoFlowControl;
    SerialPortError lastError = NoError;
    QByteArray received;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(WinSerialPort::Directions)

#endif // WINSERIALPORT_H

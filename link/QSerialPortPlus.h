#ifndef QSERIALPORTPLUS_H
#define QSERIALPORTPLUS_H

#include <QSerialPort>

// The serial port the UART link owns. A separate class so the link can grow
// port-level helpers without touching QSerialPort users.
class QSerialPortPlus : public QSerialPort
{
    Q_OBJECT
public:
    explicit QSerialPortPlus(QObject *parent = nullptr);
    ~QSerialPortPlus() override;
};

#endif // QSERIALPORTPLUS_H

#include "QSerialPortPlus.h"

QSerialPortPlus::QSerialPortPlus(QObject *parent)
    : QSerialPort(parent)
{
}

QSerialPortPlus::~QSerialPortPlus() = default;

#ifndef CLILINKCHOICE_H
#define CLILINKCHOICE_H

#include "link/LinkMode.h"

#include <QSerialPort>
#include <QString>

class CliRequest;

// Which link and adapter the connection options ask for.
struct CliLinkChoice
{
    LinkMode link = LinkMode::SpiBridge;
    QString adapter;  // path or index; empty: the first that opens
    QString port;
    qint32 baudRate = 115200;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
    QSerialPort::FlowControl flowControl = QSerialPort::NoFlowControl;
    // USB link: the adapter's old fixed pauses instead of waiting for answers.
    bool usbFixedPauses = false;
    // Chip commands first check the chip identifier; --no-chip-check skips
    // that for the bring-up of a chip the check does not know.
    bool chipCheck = true;

    // False with a message naming the bad option.
    static bool fromRequest(const CliRequest &request, CliLinkChoice *choice, QString *error);
    QString linkName() const;
    // Why a command reading 32-bit registers cannot run over this link, said
    // before anything is sent; empty when it can (the SPI bridge has no
    // 32-bit register read).
    QString refusesReads32() const;
};

#endif // CLILINKCHOICE_H

// SPDX-License-Identifier: Apache-2.0
#ifndef CONTINUOUSTESTCONFIG_H
#define CONTINUOUSTESTCONFIG_H

#include "link/LinkRequirement.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <cstdint>

class QHID_Basic_Class;

// Options of one continuous transmission test and the adapter commands
// that start and stop it.
struct ContinuousTestConfig
{
    bool noAck = false;   // "W_Tx_No_ACK" instead of "W_Tx_Payload"
    bool receive = false; // "Recv" instead of "Send"
    bool ackPayload = false;
    bool multiPipe = false;
    bool dynamicLen = false;
    bool support256 = false;
    int length = 20;
    int delay = 5;
    int times = 5;
    int writePipe = 3;

    // "Max length is 256" / "Max length is 32", or empty when the length fits.
    QString lengthError() const;
    uint8_t startCommand() const;
    // The 7 data bytes of the start command.
    QByteArray startBytes() const;
    // Times(x10) x 10 as the adapter gets it (low 8 bits); 0: no count.
    uint64_t expectedPackets() const { return uint64_t(uint8_t(times)) * 10; }
    // The options under their members' names, the direction as "send" or "recv".
    QJsonObject toJson() const;

    // Start, stop and the package reports are the USB adapter's own.
    static LinkRequirement linkRequirement();
    // Sends nothing (false) on a link that cannot run the test.
    bool sendStart(QHID_Basic_Class *device) const;
    static bool sendStop(QHID_Basic_Class *device);
    // Empty text counts as 0.
    static int fieldValue(const QString &text);
};

#endif // CONTINUOUSTESTCONFIG_H

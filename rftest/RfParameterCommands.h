// SPDX-License-Identifier: Apache-2.0
#ifndef RFPARAMETERCOMMANDS_H
#define RFPARAMETERCOMMANDS_H

#include "RfParameters.h"
#include "RfProcedure.h"

#include <QString>

#include <cstdint>
#include <initializer_list>

// Sends the basic RF parameters to the chip through the adapter's RF
// commands, one log line per parameter.
class RfParameterCommands : public RfProcedure
{
    Q_OBJECT
public:
    explicit RfParameterCommands(QHID_Basic_Class *device, QObject *parent = nullptr);

    bool setChannel(uint32_t channel);
    bool setOutputPower(uint32_t power);
    bool setArc(uint32_t arc);
    bool setArd(uint32_t ard);
    bool setDataRate(int index);
    // All five in this order, up to the first that fails.
    bool sendAll(const RfParameters &parameters);

    // The RF commands are the USB adapter's own; the bridge and the serial
    // target do not know them.
    static LinkRequirement linkRequirement();

    static constexpr int PowerCommandGapMs = 100;

private:
    bool send(uint8_t cmd, std::initializer_list<uint8_t> bytes);
    bool report(bool ok, const QString &okText, const QString &failText);
};

#endif // RFPARAMETERCOMMANDS_H

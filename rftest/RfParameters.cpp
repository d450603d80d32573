// SPDX-License-Identifier: Apache-2.0
#include "RfParameters.h"

#include <QCoreApplication>

QString RfParameters::rangeError() const
{
    // Checked in the order channel, power, ARC, ARD, so one message names the first bad value.
    // Wrapped negatives count as too large.
    if (channel > MaxChannel)
        return QCoreApplication::translate("RfParameters", "Channel must be 0-127.");
    if (power > MaxPower)
        return QCoreApplication::translate("RfParameters", "Output power must be 0-7.");
    if (arc > MaxRetransmit)
        return QStringLiteral("ARC must be 0-15.");
    if (ard > MaxRetransmit)
        return QStringLiteral("ARD must be 0-15.");
    return QString();
}

QString RfParameters::dataRateText() const
{
    return dataRateIndex == 0 ? QStringLiteral("1M") : QStringLiteral("2M");
}

uint32_t RfParameters::fieldValue(const QString &text)
{
    return static_cast<uint32_t>(text.toInt());
}

// SPDX-License-Identifier: Apache-2.0
#ifndef RFPARAMETERS_H
#define RFPARAMETERS_H

#include <QString>

#include <cstdint>

// The basic RF parameters as the user typed them (decimal, unchecked).
struct RfParameters
{
    uint32_t channel = 0;
    uint32_t power = 0;
    uint32_t arc = 0;
    uint32_t ard = 0;
    int dataRateIndex = 0; // 0 "1M", anything else "2M"

    static constexpr uint32_t MaxChannel = 127;
    static constexpr uint32_t MaxPower = 7;
    static constexpr uint32_t MaxRetransmit = 15;

    // The message of the first value out of range, or an empty string.
    QString rangeError() const;
    QString dataRateText() const;
    // Empty or unparsable text counts as 0; negative numbers wrap as unsigned.
    static uint32_t fieldValue(const QString &text);
};

#endif // RFPARAMETERS_H

// SPDX-License-Identifier: Apache-2.0
#ifndef REGCHIPSTATE_H
#define REGCHIPSTATE_H

#include <QString>
#include <optional>

// What is known of the chip's own copy of one register, beside the value
// the page holds for it (the pending value, which Write sends).
class RegChipState
{
public:
    enum class Knowledge { NeverRead, Known, Failed };

    Knowledge knowledge = Knowledge::NeverRead;
    std::optional<quint32> chipValue; // the last value the chip gave or took
    QString failure;                  // message of the last failed access
    bool pendingGiven = false;        // the pending value came from the page, not the chip

    bool isUnknown() const { return knowledge != Knowledge::Known; }
    // The pending value is not what the chip is known to hold; with nothing
    // known, a value given on the page has not reached the chip.
    bool isNotWritten(quint32 pending) const;

    // The chip gave (read) or took (write) the value.
    void took(quint32 value);
    // The access failed; the last known value stays.
    void failed(const QString &message);
    // Another link, maybe another chip: nothing is known any more.
    void forget();

    // Why the value is unknown, one sentence; empty when it is known.
    QString unknownReason() const;
};

#endif // REGCHIPSTATE_H

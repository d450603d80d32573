// SPDX-License-Identifier: Apache-2.0
#include "regs/RegChipState.h"

#include <QCoreApplication>

bool RegChipState::isNotWritten(quint32 pending) const
{
    // With a chip value known, the values are compared; otherwise only the page flag decides.
    return chipValue ? pending != *chipValue : pendingGiven;
}

void RegChipState::took(quint32 value)
{
    knowledge = Knowledge::Known;
    chipValue = value;
    failure.clear();
    // After any successful read or write the pending value is the chip's, so the flag clears.
    pendingGiven = false;
}

void RegChipState::failed(const QString &message)
{
    knowledge = Knowledge::Failed;
    // chipValue and pendingGiven stay as they were.
    failure = message;
}

void RegChipState::forget()
{
    knowledge = Knowledge::NeverRead;
    chipValue.reset();
    // pendingGiven is kept, so a value typed on the page still counts as unwritten after a link
    // change.
    failure.clear();
}

QString RegChipState::unknownReason() const
{
    switch (knowledge) {
    case Knowledge::Known: return QString();
    case Knowledge::NeverRead:
        return QCoreApplication::translate("RegChipState",
                                           "Never read from the chip since the file was opened or the link changed.");
    case Knowledge::Failed: return QStringLiteral("The last access failed: %1").arg(failure);
    }
    return QString();
}

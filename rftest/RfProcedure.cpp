// SPDX-License-Identifier: Apache-2.0
#include "RfProcedure.h"

RfProcedure::RfProcedure(QHID_Basic_Class *device, QObject *parent)
    : QObject(parent), device(device), pause(rfSleepPause())
{
    // Connected to itself, so every emitted message, refusals included, is also added to lines in
    // order.
    connect(this, &RfProcedure::message, this, [this](const QString &text) { lines << text; });
}

bool RfProcedure::linkCanRun(const LinkRequirement &requirement)
{
    if (requirement.isMetBy(device))
        return true;
    emit message(requirement.refusalText(device));
    return false;
}

void RfProcedure::setPause(RfPause newPause)
{
    pause = std::move(newPause);
}

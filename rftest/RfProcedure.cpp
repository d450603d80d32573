#include "RfProcedure.h"

RfProcedure::RfProcedure(QHID_Basic_Class *device, QObject *parent)
    : QObject(parent), device(device), pause(rfSleepPause())
{
}

void RfProcedure::setPause(RfPause newPause)
{
    pause = std::move(newPause);
}

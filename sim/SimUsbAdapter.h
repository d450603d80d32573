#ifndef SIMUSBADAPTER_H
#define SIMUSBADAPTER_H

#include "SimAdapterModel.h"

class SimChip;

// USB adapter (0x10C4/0x82CD): 32-byte reports with report ID 6; command
// 0xF2 writes and 0xF3 reads chip registers; other commands are accepted.
class SimUsbAdapter : public SimAdapterModel
{
public:
    explicit SimUsbAdapter(SimChip &chip);
};

#endif // SIMUSBADAPTER_H

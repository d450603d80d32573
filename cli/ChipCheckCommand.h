// SPDX-License-Identifier: Apache-2.0
#ifndef CHIPCHECKCOMMAND_H
#define CHIPCHECKCOMMAND_H

#include "CliExit.h"

struct CliContext;

// "crc-check" and "mbist": the download page's chip checks through the
// download engine's check sequences.
class ChipCheckCommand
{
public:
    static CliExit run(const CliContext &context);

private:
    static CliExit crcCheck(const CliContext &context);
    static CliExit mbist(const CliContext &context);
};

#endif // CHIPCHECKCOMMAND_H

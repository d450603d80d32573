// SPDX-License-Identifier: Apache-2.0
#ifndef LISTCOMMAND_H
#define LISTCOMMAND_H

#include "CliExit.h"

struct CliContext;

// "list": the adapters present, or "no adapter" with the reason.
class ListCommand
{
public:
    static CliExit run(const CliContext &context);
};

#endif // LISTCOMMAND_H

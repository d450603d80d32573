// SPDX-License-Identifier: Apache-2.0
#ifndef LISTCOMMAND_H
#define LISTCOMMAND_H

#include "CliExit.h"

#include <QCoreApplication>

struct CliContext;

// "list": the adapters present, or "no adapter" with the reason.
class ListCommand
{
    Q_DECLARE_TR_FUNCTIONS(ListCommand)

public:
    static CliExit run(const CliContext &context);
};

#endif // LISTCOMMAND_H

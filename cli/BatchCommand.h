// SPDX-License-Identifier: Apache-2.0
#ifndef BATCHCOMMAND_H
#define BATCHCOMMAND_H

#include "CliExit.h"

#include <QString>

class TextFileReader;
struct CliContext;

// "batch": commands from a file or standard input, one per line, over the
// run's one connection; one result line per command.
class BatchCommand
{
public:
    static CliExit run(const CliContext &context);

private:
    static CliExit runLines(const CliContext &context, TextFileReader &in, const QString &source);
    static CliExit runLine(const CliContext &context, const QString &line, const QString &source);
};

#endif // BATCHCOMMAND_H

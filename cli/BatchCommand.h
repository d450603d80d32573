// SPDX-License-Identifier: Apache-2.0
#ifndef BATCHCOMMAND_H
#define BATCHCOMMAND_H

#include "CliExit.h"

#include <QCoreApplication>
#include <QString>

class TextFileReader;
struct CliContext;

// "batch": commands from a file or standard input, one per line, over the
// run's one connection; one result line per command.
class BatchCommand
{
    Q_DECLARE_TR_FUNCTIONS(BatchCommand)

public:
    static CliExit run(const CliContext &context);

private:
    // `source` names the input in messages.
    static CliExit runLines(const CliContext &context, TextFileReader &in, const QString &source, bool standardInput);
    static CliExit runLine(const CliContext &context, const QString &line, bool standardInput);
};

#endif // BATCHCOMMAND_H

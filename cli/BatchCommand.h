#ifndef BATCHCOMMAND_H
#define BATCHCOMMAND_H

#include "CliExit.h"

#include <QString>

class QIODevice;
struct CliContext;

// "batch": commands from a file or standard input, one per line, over the
// run's one connection; one result line per command.
class BatchCommand
{
public:
    static CliExit run(const CliContext &context);

private:
    static CliExit runLines(const CliContext &context, QIODevice &in, const QString &source);
    static CliExit runLine(const CliContext &context, const QString &line, int number, const QString &source);
};

#endif // BATCHCOMMAND_H

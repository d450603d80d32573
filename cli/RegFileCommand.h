#ifndef REGFILECOMMAND_H
#define REGFILECOMMAND_H

#include "CliExit.h"

#include <QString>

class RegBank;
struct CliContext;

// "reg dump DEFINITION-FILE [OUT]" and "reg load DEFINITION-FILE DUMP-FILE
// [--dry-run]": the register engine's whole-bank read and write, with dump
// files in the register page's format.
class RegFileCommand
{
public:
    static CliExit run(const CliContext &context);

private:
    // A bank that can be used: a readable file with registers and a
    // register type in its name. Otherwise the reason.
    static QString checkDefinition(const QString &path, const RegBank &bank);
    static CliExit dump(const CliContext &context, RegBank &bank);
    static CliExit load(const CliContext &context, RegBank &bank);
    static CliExit openDevice(const CliContext &context, RegBank &bank);
};

#endif // REGFILECOMMAND_H

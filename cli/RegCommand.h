// SPDX-License-Identifier: Apache-2.0
#ifndef REGCOMMAND_H
#define REGCOMMAND_H

#include "CliExit.h"

#include <QCoreApplication>
#include <QString>

#include <cstdint>
#include <optional>

struct CliContext;
struct CliResult;

// "reg read" and "reg write": one chip register on the open link.
class RegCommand
{
    Q_DECLARE_TR_FUNCTIONS(RegCommand)

public:
    static CliExit run(const CliContext &context);

    // "1"/"sfr", "2"/"dig", "3"/"ana" -> 1, 2, 3.
    static std::optional<int> registerType(const QString &text);
    static QString typeName(int regType);

    // TYPE and ADDR of the command's arguments, and --width.
    struct Target
    {
        int regType = 0;
        uint32_t address = 0;
        int width = 8;
    };
    static bool parseTarget(const CliContext &context, Target *target, QString *error);

private:
    static CliExit report(const CliContext &context, const CliResult &result);
    static CliExit access(const CliContext &context, const Target &target, bool write, uint32_t *value);
};

#endif // REGCOMMAND_H

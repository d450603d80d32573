/*
 * Builds the table of known subcommands once and answers lookups on it. all() makes the list on
 * its first call and hands out a reference to that same list ever after. find() matches a whole
 * command name exactly, and isGroup() tells whether a word only opens multi-word commands. Each
 * entry carries the command's name, argument bounds, accepted command options, whether it needs a
 * device, and its usage line, summary and help details.
 */
#include "CliCommandSpec.h"

namespace {
QVector<CliCommandSpec> makeCommands()
{
    QVector<CliCommandSpec> commands;
    commands.append({"list", 0, 0, {}, false, "list",
                     "List the adapters present.",
                     "Prints every SPI bridge and USB adapter found: kind, HID node, vendor:product,\n"
                     "serial string where the adapter has one and, for bridges, the firmware text.\n"
                     "When adapter nodes exist but cannot be opened, the reason is given (for\n"
                     "missing permission: the udev rule to install). Exit 3 when no adapter can\n"
                     "be used."});
    commands.append({"reg read", 2, 2, {"width"}, true, "reg read TYPE ADDR [--width 8|32]",
                     "Read one chip register and print its value in hex.",
                     "TYPE is the register space: 1 or sfr, 2 or dig, 3 or ana. ADDR is 0..255,\n"
                     "in hex with 0x or decimal. --width defaults to 8 (32 for ana). The value is\n"
                     "printed as 0x24 (8-bit) or 0x00012345 (32-bit). Over the SPI bridge only\n"
                     "8-bit reads exist."});
    commands.append({"reg write", 3, 3, {"width"}, true, "reg write TYPE ADDR VALUE [--width 8|32]",
                     "Write one chip register.",
                     "TYPE, ADDR and --width as for reg read; VALUE in hex with 0x or decimal and\n"
                     "within the width."});
    // The usage line "batch [FILE]" allows zero or one argument; none, or "-", reads standard
    // input, as the details text says.
    commands.append({"batch", 0, 1, {"keep-going"}, true, "batch [FILE] [--keep-going]",
                     "Run commands from a file or standard input over one connection.",
                     "One command per line as on the command line, without the program name\n"
                     "and without connection options (those are given to batch itself); empty\n"
                     "lines and lines starting with # are skipped. Each line is answered with one\n"
                     "result line (a JSON object with --json). The batch stops at the first\n"
                     "failing line unless --keep-going is given; its exit code is the first\n"
                     "failure's. FILE \"-\" or none reads standard input."});
    return commands;
}
} // namespace

const QVector<CliCommandSpec> &CliCommandSpec::all()
{
    // A function-local static is built on the first call only, and C++ makes that first build
    // happen once even with concurrent callers. Pointers that find() returns point into this
    // vector, so they stay valid for the rest of the program.
    static const QVector<CliCommandSpec> commands = makeCommands();
    return commands;
}

const CliCommandSpec *CliCommandSpec::find(const QString &name)
{
    // A linear scan with exact comparison: find("reg read") returns that entry, while find("reg")
    // returns nullptr because no entry is named just "reg".
    for (const CliCommandSpec &spec : all()) {
        if (spec.name == name)
            return &spec;
    }
    return nullptr;
}

bool CliCommandSpec::isGroup(const QString &word)
{
    for (const CliCommandSpec &spec : all()) {
        // The appended space makes "reg" match "reg read" while "re" matches nothing. A one-word
        // command such as "list" is never a group, since no name starts with "list ". An empty
        // word becomes " " and matches nothing.
        if (spec.name.startsWith(word + ' '))
            return true;
    }
    return false;
}

// SPDX-License-Identifier: Apache-2.0
#include "CliCommandInfo.h"

#include <QCoreApplication>

namespace {
QVector<CliCommandInfo> makeCommands()
{
    QVector<CliCommandInfo> commands;
    commands.append(
        {"list",
         0,
         0,
         {},
         false,
         "list",
         QT_TRANSLATE_NOOP("CliCommandInfo", "List the adapters present."),
#ifdef Q_OS_WIN
         QT_TRANSLATE_NOOP("CliCommandInfo",
                           "Prints every SPI bridge and USB adapter found: kind, HID node, vendor:product,\n"
                           "serial string where the adapter has one and, for bridges, the firmware text.\n"
                           "When adapter nodes exist but cannot be opened, the reason is given (for\n"
                           "an adapter another program holds: to close that program). Exit 3 when no\n"
                           "adapter can be used.")});
#else
         QT_TRANSLATE_NOOP("CliCommandInfo",
                           "Prints every SPI bridge and USB adapter found: kind, HID node, vendor:product,\n"
                           "serial string where the adapter has one and, for bridges, the firmware text.\n"
                           "When adapter nodes exist but cannot be opened, the reason is given (for\n"
                           "missing permission: the udev rule to install). Exit 3 when no adapter can\n"
                           "be used.")});
#endif
    commands.append({"reg read",
                     2,
                     2,
                     {"width"},
                     true,
                     "reg read TYPE ADDR [--width 8|32]",
                     QT_TRANSLATE_NOOP("CliCommandInfo", "Read one chip register and print its value in hex."),
                     QT_TRANSLATE_NOOP("CliCommandInfo",
                                       "TYPE is the register space: 1 or sfr, 2 or dig, 3 or ana. ADDR is 0..255,\n"
                                       "decimal, hex with 0x or binary with 0b. --width defaults to 8 (32 for ana).\n"
                                       "The value is printed as 0x24 (8-bit) or 0x00012345 (32-bit). Over the SPI\n"
                                       "bridge only 8-bit reads exist: a 32-bit read is refused there (exit 2)\n"
                                       "before anything is sent.")});
    commands.append(
        {"reg write",
         3,
         3,
         {"width"},
         true,
         "reg write TYPE ADDR VALUE [--width 8|32]",
         QT_TRANSLATE_NOOP("CliCommandInfo", "Write one chip register."),
         QT_TRANSLATE_NOOP("CliCommandInfo", "TYPE, ADDR and --width as for reg read; VALUE decimal, hex with 0x or\n"
                                             "binary with 0b, and within the width.")});
    commands.append({"flash",
                     1,
                     1,
                     {"all"},
                     true,
                     "flash IMAGE [--all]",
                     QT_TRANSLATE_NOOP("CliCommandInfo", "Program an image into the chip's flash (SPI bridge)."),
                     QT_TRANSLATE_NOOP("CliCommandInfo",
                                       "Runs the download page's flash job: stages the image padded with 0xff to\n"
                                       "whole blocks, powers the target, erases, streams the image and returns\n"
                                       "the supply to idle. --all programs every bridge present at once, one job\n"
                                       "and thread per bridge, and reports one result per bridge; a failing board\n"
                                       "does not stop the others. The exit code is the first failing bridge's.")});
    commands.append(
        {"otp",
         1,
         1,
         {"all", "yes"},
         true,
         "otp IMAGE --yes [--all]",
         QT_TRANSLATE_NOOP("CliCommandInfo", "Program an image into the chip's one-time memory (SPI bridge)."),
         QT_TRANSLATE_NOOP("CliCommandInfo",
                           "First prints what it will write (size and the CRC-32/MPEG-2 the chip will\n"
                           "hold, also in the JSON result) and whether the chip reads blank. Without\n"
                           "--yes it is a preview: nothing is written (exit 0). A chip written before\n"
                           "is only checked, with or without --yes.\n"
                           "--all as for flash.")});
    commands.append(
        {"crc-check",
         0,
         0,
         {},
         true,
         "crc-check",
         QT_TRANSLATE_NOOP("CliCommandInfo", "Check the CRC of the chip's one-time memory (SPI bridge)."),
         QT_TRANSLATE_NOOP("CliCommandInfo", "Prints whether the check is done and passed, and the all-value flags.\n"
                                             "Exit 1 when the CRC does not match.")});
    commands.append({"mbist",
                     0,
                     0,
                     {},
                     true,
                     "mbist",
                     QT_TRANSLATE_NOOP("CliCommandInfo", "Run the chip's memory self-test (SPI bridge)."),
                     QT_TRANSLATE_NOOP("CliCommandInfo",
                                       "Prints done, pass and fail of the memory built-in self-test. Exit 1 unless\n"
                                       "it passed.")});
    commands.append(
        {"reg dump",
         1,
         2,
         {"strict"},
         true,
         "reg dump DEFINITION-FILE [OUT] [--strict]",
         QT_TRANSLATE_NOOP("CliCommandInfo", "Read every register of a definition file and write a dump file."),
         QT_TRANSLATE_NOOP("CliCommandInfo",
                           "Reads each register the definition file lists, in its order, and writes\n"
                           "\"name,value\" lines (the register page's dump format) to OUT, or to\n"
                           "standard output without OUT or with \"-\". The file is written only when\n"
                           "every register was read, and replaces an existing OUT only once it is\n"
                           "complete; a device or FIFO is written in place. OUT may not be the\n"
                           "definition file. The register type comes from the file name (sfr, dig,\n"
                           "ana). What \"reg check\" finds in the definition file is a warning on\n"
                           "standard error; --strict makes it an error.")});
    commands.append({"reg load",
                     2,
                     2,
                     {"dry-run", "strict"},
                     true,
                     "reg load DEFINITION-FILE DUMP-FILE [--dry-run] [--strict]",
                     QT_TRANSLATE_NOOP("CliCommandInfo", "Write the values of a dump file to the chip."),
                     QT_TRANSLATE_NOOP("CliCommandInfo",
                                       "Each line of DUMP-FILE (\"-\": standard input) that names a register of the\n"
                                       "definition file gives its value; the registers are written in line order,\n"
                                       "stopping at the first failure. A value that is no hex number or does not\n"
                                       "fit the register refuses the whole file, naming the line. Skipped lines\n"
                                       "and problems of the definition file are warnings on standard error;\n"
                                       "--strict makes them errors. --dry-run prints what would be written and\n"
                                       "writes nothing.")});
    commands.append({"reg check",
                     1,
                     1,
                     {},
                     false,
                     "reg check DEFINITION-FILE",
                     QT_TRANSLATE_NOOP("CliCommandInfo", "List what the reader of a definition file drops or bends."),
                     QT_TRANSLATE_NOOP("CliCommandInfo",
                                       "Prints one line \"FILE:LINE: problem\" per problem: lines that are no INI,\n"
                                       "groups that are no register, registers without a group or name, addresses\n"
                                       "that are no hex number or above 0xff, addresses and names used twice,\n"
                                       "fields left out and why, overlapping fields, defaults that do not fit.\n"
                                       "Exit 1 when there is any problem, 0 when there is none.")});
    commands.append({"reg diff",
                     2,
                     3,
                     {"strict"},
                     true,
                     "reg diff DEFINITION-FILE DUMP [DUMP2] [--strict]",
                     QT_TRANSLATE_NOOP("CliCommandInfo", "Compare the chip with a dump file, or two dump files."),
                     QT_TRANSLATE_NOOP("CliCommandInfo",
                                       "With one dump file, reads from the chip each register the dump names and\n"
                                       "compares; with two, compares the files (\"-\": standard input). Prints one\n"
                                       "line per register that differs or that only one dump names, then a line per\n"
                                       "field that differs, and bits in no field. Dump files are read as \"reg load\"\n"
                                       "reads them; --strict as there. Exit 1 when anything differs, 0 when nothing\n"
                                       "does.")});
    commands.append({"reg export",
                     1,
                     2,
                     {"format", "from-chip", "from-dump", "strict"},
                     true,
                     "reg export DEFINITION-FILE [OUT] --format c|json|csv [--from-chip|--from-dump FILE] [--strict]",
                     QT_TRANSLATE_NOOP("CliCommandInfo", "Export register values as a C header, JSON or CSV."),
                     QT_TRANSLATE_NOOP("CliCommandInfo",
                                       "Writes the value of every register of the definition file: the file's\n"
                                       "defaults, or with --from-chip the values read from the chip (all of them\n"
                                       "or nothing), or with --from-dump those of a dump file (defaults for the\n"
                                       "registers it does not name). --format c: one #define per register with its\n"
                                       "address and value and per field its shift and mask in place, names made\n"
                                       "C identifiers (unique; a name without ASCII letters or digits, such as a\n"
                                       "Chinese one, becomes REGn or FIELDn), the file name and the chip\n"
                                       "identifier in a comment. --format json or csv: the same with field values\n"
                                       "and descriptions. Output in UTF-8 to OUT (replaced only when complete), or\n"
                                       "to standard output without OUT or with \"-\". --strict as for reg dump.")});
    commands.append(
        {"reg watch",
         2,
         2,
         {"width", "interval", "count"},
         true,
         "reg watch TYPE ADDR [--width 8|32] [--interval MS] [--count N]",
         QT_TRANSLATE_NOOP("CliCommandInfo", "Poll a chip register and print each change with a time stamp."),
         QT_TRANSLATE_NOOP("CliCommandInfo",
                           "TYPE, ADDR and --width as for reg read. Reads the register every --interval\n"
                           "milliseconds (default 200; never closer than one read takes over the\n"
                           "link), prints its first value and then one line per change:\n"
                           "\"hh:mm:ss.zzz TYPE ADDR: OLD -> NEW\". The device is not held between\n"
                           "reads. Ends after --count changes, after --timeout seconds (exit 4 when\n"
                           "--count changes were not seen by then) or on Ctrl-C (exit 130); a failed\n"
                           "read ends it as reg read fails.")});
    commands.append(
        {"rf ber",
         0,
         0,
         {},
         true,
         "rf ber",
         QT_TRANSLATE_NOOP("CliCommandInfo", "Read the bit-error rate, as the RF page's BER button does."),
         QT_TRANSLATE_NOOP("CliCommandInfo", "Sets the chip up, lets it count for one second and prints the total and\n"
                                             "error counts with the rate in percent.")});
    commands.append({"rf kmod",
                     1,
                     1,
                     {},
                     true,
                     "rf kmod 2M|1M|250K",
                     QT_TRANSLATE_NOOP("CliCommandInfo", "Run the KMOD calibration for one data rate."),
                     QT_TRANSLATE_NOOP("CliCommandInfo",
                                       "The RF page's calibration: measures the chip's count and stores the code\n"
                                       "computed from it. It uses 32-bit registers, which the SPI bridge cannot\n"
                                       "read: over the SPI bridge it is refused (exit 2) before anything is sent;\n"
                                       "use --link usb or --link uart.")});
    commands.append({"rf continuous",
                     0,
                     2,
                     {"duration", "csv", "no-ack", "ack-payload", "multi-pipe", "dynamic-len", "support256", "length",
                      "delay", "times", "write-pipe"},
                     true,
                     "rf continuous [send|recv] --duration SECONDS [--csv FILE] [options]",
                     QT_TRANSLATE_NOOP("CliCommandInfo",
                                       "Run the continuous transmission test for a set time and count the packets."),
                     QT_TRANSLATE_NOOP("CliCommandInfo",
                                       "The RF page's continuous test over the USB adapter (--link usb): sends the\n"
                                       "start command, counts the package reports for --duration seconds (or until\n"
                                       "Ctrl-C), sends the stop command and prints the summary: packets expected\n"
                                       "(Times x 10), received, in order, duplicated, out of order, missing, the\n"
                                       "packet error rate, elapsed time and packets per second. --csv FILE writes\n"
                                       "the figures as they came in (ten a second at most) and the summary.\n"
                                       "The test's options, with the page's defaults: send (or recv); --no-ack\n"
                                       "(W_Tx_No_ACK instead of W_Tx_Payload); --ack-payload, --multi-pipe,\n"
                                       "--dynamic-len, --support256; --length N (20; at most 32, 256 with\n"
                                       "--support256), --delay MS (5), --times N (5, in tens of packets),\n"
                                       "--write-pipe 0-5 (3). Exit 1 when the start or stop command fails.")});
    commands.append(
        {"batch",
         0,
         1,
         {"keep-going"},
         true,
         "batch [FILE] [--keep-going]",
         QT_TRANSLATE_NOOP("CliCommandInfo", "Run commands from a file or standard input over one connection."),
         QT_TRANSLATE_NOOP("CliCommandInfo",
                           "One command per line as on the command line, without the program name\n"
                           "and without connection options (those are given to batch itself); empty\n"
                           "lines and lines starting with # are skipped. Each line is answered with one\n"
                           "result line (a JSON object with --json). The batch stops at the first\n"
                           "failing line unless --keep-going is given; its exit code is the first\n"
                           "failure's. FILE \"-\" or none reads standard input; any readable file\n"
                           "works (a pipe, a FIFO, /dev/stdin). The input is text of at most 4 MiB,\n"
                           "64 KiB a line; failures go to standard error, each naming its line.")});
    commands.append({"records",
                     0,
                     0,
                     {"since", "kind", "result", "image", "csv"},
                     false,
                     "records [--since TIME] [--kind K] [--result ok|failed|stopped] [--image SHA256] [--csv]",
                     QT_TRANSLATE_NOOP("CliCommandInfo", "List the job records, newest first."),
                     QT_TRANSLATE_NOOP("CliCommandInfo",
                                       "Every flash, otp, crc-check and mbist job (each bridge of --all on its own)\n"
                                       "leaves a record: id, start and end (UTC), station, program, adapter, chip,\n"
                                       "job and parameters, image name, size, SHA-256 and CRC-32/MPEG-2, result,\n"
                                       "failure step and text, duration. --since takes a date, a date and time\n"
                                       "(ISO 8601, UTC unless a zone is given) or a span back from now (30m, 12h,\n"
                                       "7d); --kind a job (flash, otp, crc-check, mbist); --image the image's\n"
                                       "SHA-256. Text by default, one CSV table with --csv, one JSON result with\n"
                                       "--json. The database is --records PATH, else TARNLINK_RECORDS, else\n"
                                       "Tarnlink/records.sqlite in the user's data folder; with a PostgreSQL URL\n"
                                       "it is that local file, where this station's records wait until sent.\n"
                                       "TARNLINK_STATION names the station instead of the host name.")});
    commands.append({"records export",
                     1,
                     1,
                     {"since", "kind", "result", "image", "csv"},
                     false,
                     "records export --csv FILE [--since TIME] [--kind K] [--result R] [--image SHA256]",
                     QT_TRANSLATE_NOOP("CliCommandInfo", "Write the job records to a CSV file."),
                     QT_TRANSLATE_NOOP("CliCommandInfo",
                                       "The records the filters of \"records\" select, as one CSV table with a header\n"
                                       "line. FILE is replaced only once it is written whole.")});
    return commands;
}
} // namespace

const QVector<CliCommandInfo> &CliCommandInfo::all()
{
    static const QVector<CliCommandInfo> commands = makeCommands();
    return commands;
}

const CliCommandInfo *CliCommandInfo::find(const QString &name)
{
    for (const CliCommandInfo &info : all()) {
        if (info.name == name)
            return &info;
    }
    return nullptr;
}

bool CliCommandInfo::isGroup(const QString &word)
{
    for (const CliCommandInfo &info : all()) {
        if (info.name.startsWith(word + ' '))
            return true;
    }
    return false;
}

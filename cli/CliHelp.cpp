// SPDX-License-Identifier: Apache-2.0
#include "CliHelp.h"

#include "CliCommandInfo.h"
#include "CliExit.h"

#include <QStringList>

// The order matters: an exact command name is tried before a group, so "reg read" gives that
// command's help and "reg" gives the group's. An unknown topic yields an empty string, and the
// caller decides what to do with it.
QString CliHelp::text(const QString &topic)
{
    if (topic.isEmpty())
        return programText();
    if (CliCommandInfo::find(topic))
        return commandText(topic);
    if (CliCommandInfo::isGroup(topic))
        return groupText(topic);
    return QString();
}

QString CliHelp::programText()
{
    QString text = "Usage: tarnlink-cli [connection options] [output options] COMMAND [ARGS] [options]\n"
                   "Drives the Tarnlink adapters and the target chip from scripts.\n\nCommands:\n";
    for (const CliCommandInfo &info : CliCommandInfo::all())
        text += QString("  %1%2\n").arg(info.name.leftJustified(12)).arg(info.summary);
    text += "\n\"tarnlink-cli COMMAND --help\" explains one command; "
            "\"tarnlink-cli --version\" prints the version.\n\n";
    // The program help is the only text with the full option listing and the number rules. Command
    // and group help point back here through optionsReferenceText.
    return text + commonOptionsText() + "\n" + numbersText() + "\n" + exitCodesText();
}

QString CliHelp::groupText(const QString &group)
{
    QString text = QString("Usage: tarnlink-cli %1 SUBCOMMAND ...\n\n").arg(group);
    for (const CliCommandInfo &info : CliCommandInfo::all()) {
        // This is the same name-plus-space test isGroup uses, so the lines listed are exactly the
        // commands that made the word count as a group.
        if (info.name.startsWith(group + ' '))
            text += QString("  tarnlink-cli %1\n      %2\n").arg(info.usage, info.summary);
    }
    return text + "\n" + optionsReferenceText() + "\n" + exitCodesText();
}

QString CliHelp::commandText(const QString &name)
{
    // Dereferenced without a null check, so the name must be a known command; text() calls this
    // only after find() has succeeded.
    const CliCommandInfo &info = *CliCommandInfo::find(name);
    // The multi-argument arg() fills %1, %2 and %3 in one pass, so a "%" inside the usage, summary
    // or details text is not read as a placeholder.
    const QString text = QString("Usage: tarnlink-cli %1\n%2\n\n%3\n\n").arg(info.usage, info.summary, info.details);
    return text + optionsReferenceText() + "\n" + exitCodesText();
}

// Every command takes these; they are explained once, in the program's help.
QString CliHelp::optionsReferenceText()
{
    // A short pointer instead of the full listing, so every command's help stays brief while still
    // naming where the options are explained.
    return "Connection options (--link, --adapter, --port, --sim, ...) and output options\n"
           "(--json, --quiet, --verbose, --timeout, ...) go with every command; numbers are\n"
           "written alike everywhere. See \"tarnlink-cli --help\", or CONNECTION OPTIONS,\n"
           "OUTPUT OPTIONS and NUMBERS in tarnlink-cli(1).\n";
}

QString CliHelp::commonOptionsText()
{
    // Spells out the connection and output options that every command accepts. It appears only in
    // the program's own help.
    return "Connection options:\n"
           "  --link spi|usb|uart     link to use (default spi: the SPI bridge)\n"
           "  --adapter PATH-OR-INDEX which adapter of the link's kind: its HID node, or its\n"
           "                          index as \"list\" shows it (default: the first that opens)\n"
           "  --port DEV --baud N     serial port for --link uart (default 115200 baud), with\n"
           "  --data-bits 5-8 --parity none|even|odd|space|mark --stop-bits 1|2\n"
           "  --flow none|hardware|software\n"
           "  --usb-timing fast|fixed  USB link: wait for each answer (fast, default) or keep\n"
           "                          the adapter's fixed pauses (100 ms per read)\n"
           "  --trace FILE            record every transfer of the run into a capture file\n"
           "                          (pcap, for Wireshark)\n"
           "  --records URL|PATH      job records: an SQLite file, or a PostgreSQL server\n"
           "                          postgresql://user@host:port/dbname (password from\n"
           "                          ~/.pgpass; records wait in the local file until sent)\n"
           "                          (default TARNLINK_RECORDS, else Tarnlink/records.sqlite\n"
           "                          in the user's data folder)\n"
           "  --sim                   run against a simulated bench (SPI bridge, USB adapter,\n"
           "                          chip; serial target for uart) that lives for this run\n"
           "  --sim-bridges N         number of simulated bridges, each with its own chip\n"
           "  --sim-fault NAME[:N]    switch a simulated fault on (on bridge N only): no-adapter,\n"
           "                          access-denied, no-answer, no-chip, power-refused,\n"
           "                          write-fails-mid-job, unplug-mid-job, mbist-fails,\n"
           "                          rf-start-refused, rf-stop-refused; the continuous test's\n"
           "                          packages: rf-packets-lost (every 10th left out),\n"
           "                          rf-packets-burst-lost (20 from the 50th left out),\n"
           "                          rf-packets-duplicated (every 10th sent twice),\n"
           "                          rf-packets-reordered (every 10th after the next one),\n"
           "                          rf-packets-stop (nothing after the 30th)\n"
           "  --sim-latency MS        every simulated report write takes MS longer\n"
           "  --no-chip-check         skip the chip identifier check that flash, otp, crc-check,\n"
           "                          mbist, rf, reg write, reg load and reg export --from-chip\n"
           "                          make first (\"Read chip id fail,Please check.\", exit 1):\n"
           "                          only for the bring-up of a chip whose identifier the tool\n"
           "                          does not know\n"
           "Output options:\n"
           "  --json                  one JSON object per result on standard output\n"
           "  --progress              with --json, also one object per progress step\n"
           "  --quiet                 results and errors only: no progress bar, no lines that\n"
           "                          only tell what is going on\n"
           "  --verbose               also the engines' log lines (link, download, registers,\n"
           "                          RF test, trace) on standard error, instead of the bar\n"
           "  --timeout SECONDS       limit for a whole job (default 300)\n";
}

QString CliHelp::numbersText()
{
    // States the number forms the help promises for every numeric argument, including the refusal
    // of a leading 0.
    return "Numbers:\n"
           "  Decimal (200), hexadecimal with 0x (0xc8) or binary with 0b (0b11001000).\n"
           "  A leading 0 (010) is refused: some read it as octal, others as decimal.\n";
}

QString CliHelp::exitCodesText()
{
    const auto line = [](CliExit code, const char *meaning) {
        // arg(number, 3) right-aligns each code to three columns ("  0", "130"). With the two
        // spaces on each side, every meaning starts at column 7, which is why continuation lines
        // are indented by 7 spaces.
        return QString("  %1  %2\n").arg(exitNumber(code), 3).arg(meaning);
    };
    // The lines run in ascending code order, and each code's number comes from exitNumber, so the
    // help shows the same values the program exits with.
    return "Exit codes:\n" + line(CliExit::Success, "success, also an otp preview without --yes")
           + line(CliExit::DeviceFailure,
                  "the device reported a failure (no chip answering its identifier, job failed,\n"
                  "       CRC mismatch, read failed)")
           + line(CliExit::Usage, "usage error, bad file, or a command the link cannot do (nothing is sent)")
           + line(CliExit::NoAdapter, "no adapter, or no permission to open it")
           + line(CliExit::Lost, "time-out (no answer, or --timeout), or adapter lost in the middle of a job")
           + line(CliExit::Interrupted, "SIGINT (Ctrl-C): the job was stopped and ran its end sequence; a second\n"
                                        "       signal ends the program at once")
           + line(CliExit::Terminated, "SIGTERM, likewise");
}

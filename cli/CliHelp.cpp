// SPDX-License-Identifier: Apache-2.0
#include "CliHelp.h"

#include "CliCommandInfo.h"
#include "CliExit.h"

#include <QStringList>

#include <algorithm>

namespace {
// Column where the option descriptions start; the options themselves are
// ASCII, so the column holds whatever script the descriptions are in.
constexpr int DescriptionColumn = 26;
// Where the continuation lines of an exit code's meaning start.
constexpr int ExitMeaningColumn = 7;

struct OptionRow
{
    const char *option; // with the spaces up to its description
    const char *description;
};

const OptionRow connectionOptionRows[] = {
    {"--link spi|usb|uart     ", QT_TRANSLATE_NOOP("CliHelp", "link to use (default spi: the SPI bridge)")},
    {"--adapter PATH-OR-INDEX ",
     QT_TRANSLATE_NOOP("CliHelp", "which adapter of the link's kind: its HID node, or its\n"
                                  "index as \"list\" shows it (default: the first that opens)")},
    {"--port DEV --baud N     ",
     QT_TRANSLATE_NOOP("CliHelp", "serial port for --link uart (default 115200 baud), with")},
    {"--data-bits 5-8 --parity none|even|odd|space|mark --stop-bits 1|2", nullptr},
    {"--flow none|hardware|software", nullptr},
    {"--usb-timing fast|fixed  ",
     QT_TRANSLATE_NOOP("CliHelp", "USB link: wait for each answer (fast, default) or keep\n"
                                  "the adapter's fixed pauses (100 ms per read)")},
    {"--trace FILE            ", QT_TRANSLATE_NOOP("CliHelp", "record every transfer of the run into a capture file\n"
                                                              "(pcap, for Wireshark)")},
    {"--records URL|PATH      ",
     QT_TRANSLATE_NOOP("CliHelp", "job records: an SQLite file, or a PostgreSQL server\n"
                                  "postgresql://user@host:port/dbname (password from\n"
                                  "~/.pgpass; records wait in the local file until sent)\n"
                                  "(default TARNLINK_RECORDS, else Tarnlink/records.sqlite\n"
                                  "in the user's data folder)")},
    {"--sim                   ",
     QT_TRANSLATE_NOOP("CliHelp", "run against a simulated bench (SPI bridge, USB adapter,\n"
                                  "chip; serial target for uart) that lives for this run")},
    {"--sim-bridges N         ", QT_TRANSLATE_NOOP("CliHelp", "number of simulated bridges, each with its own chip")},
    {"--sim-fault NAME[:N]    ",
     QT_TRANSLATE_NOOP("CliHelp", "switch a simulated fault on (on bridge N only): no-adapter,\n"
                                  "access-denied, no-answer, no-chip, power-refused,\n"
                                  "write-fails-mid-job, unplug-mid-job, mbist-fails,\n"
                                  "rf-start-refused, rf-stop-refused; the continuous test's\n"
                                  "packages: rf-packets-lost (every 10th left out),\n"
                                  "rf-packets-burst-lost (20 from the 50th left out),\n"
                                  "rf-packets-duplicated (every 10th sent twice),\n"
                                  "rf-packets-reordered (every 10th after the next one),\n"
                                  "rf-packets-stop (nothing after the 30th)")},
    {"--sim-latency MS        ", QT_TRANSLATE_NOOP("CliHelp", "every simulated report write takes MS longer")},
    {"--no-chip-check         ",
     QT_TRANSLATE_NOOP("CliHelp", "skip the chip identifier check that flash, otp, crc-check,\n"
                                  "mbist, rf, reg write, reg load and reg export --from-chip\n"
                                  "make first (\"Read chip id fail,Please check.\", exit 1):\n"
                                  "only for the bring-up of a chip whose identifier the tool\n"
                                  "does not know")},
};

const OptionRow outputOptionRows[] = {
    {"--json                  ", QT_TRANSLATE_NOOP("CliHelp", "one JSON object per result on standard output")},
    {"--progress              ", QT_TRANSLATE_NOOP("CliHelp", "with --json, also one object per progress step")},
    {"--quiet                 ",
     QT_TRANSLATE_NOOP("CliHelp", "results and errors only: no progress bar, no lines that\n"
                                  "only tell what is going on")},
    {"--verbose               ",
     QT_TRANSLATE_NOOP("CliHelp", "also the engines' log lines (link, download, registers,\n"
                                  "RF test, trace) on standard error, instead of the bar")},
    {"--timeout SECONDS       ", QT_TRANSLATE_NOOP("CliHelp", "limit for a whole job (default 300)")},
};

// Continuation lines indented to `column`, each line ended.
QString indentedLines(const QString &text, int column)
{
    return text.split('\n').join('\n' + QString(column, ' ')) + '\n';
}

template<size_t N>
QString optionRowsText(const OptionRow (&rows)[N])
{
    QString text;
    for (const OptionRow &row : rows) {
        const QString option = QStringLiteral("  ") + row.option;
        text +=
            row.description ? option + indentedLines(CliHelp::tr(row.description), DescriptionColumn) : option + '\n';
    }
    return text;
}
} // namespace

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

QString CliHelp::summaryOf(const CliCommandInfo &info)
{
    return QCoreApplication::translate("CliCommandInfo", info.summary.toUtf8().constData());
}

QString CliHelp::programText()
{
    QString text = tr("Usage: tarnlink-cli [connection options] [output options] COMMAND [ARGS] [options]\n"
                      "Drives the Tarnlink adapters and the target chip from scripts.\n\nCommands:\n");
    int nameWidth = 0;
    for (const CliCommandInfo &info : CliCommandInfo::all())
        nameWidth = std::max(nameWidth, int(info.name.size()));
    // Two spaces after the longest name, so no summary runs into its name.
    for (const CliCommandInfo &info : CliCommandInfo::all())
        text += QString("  %1  %2\n").arg(info.name.leftJustified(nameWidth)).arg(summaryOf(info));
    text += tr("\n\"tarnlink-cli COMMAND --help\" explains one command; "
               "\"tarnlink-cli --version\" prints the version.\n\n");
    return text + commonOptionsText() + "\n" + numbersText() + "\n" + exitCodesText();
}

QString CliHelp::groupText(const QString &group)
{
    QString text = tr("Usage: tarnlink-cli %1 SUBCOMMAND ...\n\n").arg(group);
    for (const CliCommandInfo &info : CliCommandInfo::all()) {
        if (info.name.startsWith(group + ' '))
            text += QString("  tarnlink-cli %1\n      %2\n").arg(info.usage, summaryOf(info));
    }
    return text + "\n" + optionsReferenceText() + "\n" + exitCodesText();
}

QString CliHelp::commandText(const QString &name)
{
    const CliCommandInfo &info = *CliCommandInfo::find(name);
    const QString details = QCoreApplication::translate("CliCommandInfo", info.details.toUtf8().constData());
    const QString text = tr("Usage: tarnlink-cli %1\n%2\n\n%3\n\n").arg(info.usage, summaryOf(info), details);
    return text + optionsReferenceText() + "\n" + exitCodesText();
}

// Every command takes these; they are explained once, in the program's help.
QString CliHelp::optionsReferenceText()
{
    return tr("Connection options (--link, --adapter, --port, --sim, ...) and output options\n"
              "(--json, --quiet, --verbose, --timeout, ...) go with every command; numbers are\n"
              "written alike everywhere. See \"tarnlink-cli --help\", or CONNECTION OPTIONS,\n"
              "OUTPUT OPTIONS and NUMBERS in tarnlink-cli(1).\n");
}

QString CliHelp::commonOptionsText()
{
    return tr("Connection options:\n") + optionRowsText(connectionOptionRows) + tr("Output options:\n")
           + optionRowsText(outputOptionRows);
}

QString CliHelp::numbersText()
{
    return tr("Numbers:\n"
              "  Decimal (200), hexadecimal with 0x (0xc8) or binary with 0b (0b11001000).\n"
              "  A leading 0 (010) is refused: some read it as octal, others as decimal.\n");
}

QString CliHelp::exitCodesText()
{
    const auto line = [](CliExit code, const char *meaning) {
        return QString("  %1  ").arg(exitNumber(code), 3) + indentedLines(tr(meaning), ExitMeaningColumn);
    };
    return tr("Exit codes:\n") + line(CliExit::Success, QT_TR_NOOP("success, also an otp preview without --yes"))
           + line(CliExit::DeviceFailure,
                  QT_TR_NOOP("the device reported a failure (no chip answering its identifier, job failed,\n"
                             "CRC mismatch, read failed)"))
           + line(CliExit::Usage,
                  QT_TR_NOOP("usage error, bad file, or a command the link cannot do (nothing is sent)"))
           + line(CliExit::NoAdapter, QT_TR_NOOP("no adapter, or no permission to open it"))
           + line(CliExit::Lost,
                  QT_TR_NOOP("time-out (no answer, or --timeout), or adapter lost in the middle of a job"))
           + line(CliExit::Interrupted, QT_TR_NOOP("SIGINT (Ctrl-C): the job was stopped and ran its end sequence; "
                                                   "a second\nsignal ends the program at once"))
           + line(CliExit::Terminated, QT_TR_NOOP("SIGTERM, likewise"));
}

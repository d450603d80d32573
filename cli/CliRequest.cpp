// SPDX-License-Identifier: Apache-2.0
#include "CliRequest.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace {
// One known option: its long name and, for options that take a value, the value name shown in
// help.
struct OptionDef
{
    const char *name;
    const char *valueName; // nullptr for a flag
};

// Every option the program knows; which command takes which is checked
// after parsing, so a misplaced option gets a message naming it.
const OptionDef optionDefs[] = {
    {"link", "spi|usb|uart"},
    {"adapter", "PATH-OR-INDEX"},
    {"port", "DEV"},
    {"baud", "N"},
    {"data-bits", "5-8"},
    {"parity", "none|even|odd|space|mark"},
    {"stop-bits", "1|2"},
    {"flow", "none|hardware|software"},
    {"sim", nullptr},
    {"sim-bridges", "N"},
    {"sim-fault", "NAME[:BRIDGE]"},
    {"sim-latency", "MS"},
    {"timeout", "SECONDS"},
    {"usb-timing", "fast|fixed"},
    {"trace", "FILE"},
    {"records", "URL|PATH"},
    {"no-chip-check", nullptr},
    {"json", nullptr},
    {"progress", nullptr},
    {"quiet", nullptr},
    {"verbose", nullptr},
    {"width", "8|32"},
    {"yes", nullptr},
    {"all", nullptr},
    {"dry-run", nullptr},
    {"keep-going", nullptr},
    {"strict", nullptr},
    {"format", "c|json|csv"},
    {"from-chip", nullptr},
    {"from-dump", "FILE"},
    {"interval", "MS"},
    {"count", "N"},
    {"since", "TIME"},
    {"kind", "KIND"},
    {"result", "ok|failed|stopped"},
    {"image", "SHA256"},
    {"csv", nullptr},
    {"duration", "SECONDS"},
    {"no-ack", nullptr},
    {"ack-payload", nullptr},
    {"multi-pipe", nullptr},
    {"dynamic-len", nullptr},
    {"support256", nullptr},
    {"length", "N"},
    {"delay", "MS"},
    {"times", "N"},
    {"write-pipe", "0-5"},
    {"version", nullptr},
};

// Single-dash words parse as long options, so "-json" equals "--json". Every option is registered
// for every command, and -h/--help is added on top.
QCommandLineParser &prepare(QCommandLineParser &parser)
{
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const OptionDef &def : optionDefs) {
        if (def.valueName)
            parser.addOption(QCommandLineOption(def.name, QString(), def.valueName));
        else
            parser.addOption(QCommandLineOption(def.name));
    }
    parser.addOption(QCommandLineOption(QStringList{"h", "help"}));
    return parser;
}
} // namespace

// These and the output options are accepted on any command; a batch line refuses both groups,
// apart from --timeout.
const QStringList &CliRequest::connectionOptions()
{
    static const QStringList names{"link",      "adapter",     "port",          "baud",   "data-bits", "parity",
                                   "stop-bits", "flow",        "usb-timing",    "trace",  "sim",       "sim-bridges",
                                   "sim-fault", "sim-latency", "no-chip-check", "records"};
    return names;
}

const QStringList &CliRequest::outputOptions()
{
    static const QStringList names{"json", "progress", "quiet", "verbose", "timeout"};
    return names;
}

// The names from optionDefs plus "help"; "h" is not listed.
QStringList CliRequest::knownOptions()
{
    QStringList names;
    for (const OptionDef &def : optionDefs)
        names << def.name;
    return names << "help";
}

// Checks run in a fixed order and stop at the first error: parser errors, --version alone, command
// lookup, help, argument count, option placement, then the --quiet conflicts. The program name is
// prepended because QCommandLineParser::parse takes the first element as the program.
CliRequest CliRequest::parse(const QStringList &arguments, bool batchLine)
{
    CliRequest request;
    QCommandLineParser parser;
    prepare(parser);
    if (!parser.parse(QStringList{"tarnlink-cli"} + arguments)) {
        request.error = parser.errorText();
        return request;
    }
    // Asked for alone, the version is the whole answer.
    request.versionWanted = parser.isSet("version");
    // Any second argument besides the version option is refused; the error is set while
    // versionWanted stays true.
    if (request.versionWanted) {
        if (arguments.size() > 1)
            request.error = "--version goes alone";
        return request;
    }
    QStringList words = parser.positionalArguments();
    request.helpWanted = parser.isSet("help");
    // "help" as the first word acts like --help, and the words after it name the topic.
    if (!words.isEmpty() && words.first() == "help") {
        request.helpWanted = true;
        words.removeFirst();
    }

    if (!words.isEmpty()) {
        QString name = words.takeFirst();
        // A group name joins the next word only when that pair is a known command; otherwise the
        // next word stays an argument.
        if (CliCommandInfo::isGroup(name) && !words.isEmpty() && CliCommandInfo::find(name + ' ' + words.first()))
            name += ' ' + words.takeFirst();
        request.topic = name;
        request.info = CliCommandInfo::find(name);
        // A bare group name passes only with help; without help it needs a subcommand. Any other
        // unknown name is an error even with help.
        if (!request.info && !(request.helpWanted && CliCommandInfo::isGroup(name))) {
            request.error = CliCommandInfo::isGroup(name) ? QString("\"%1\" needs a subcommand").arg(name)
                                                          : QString("unknown command \"%1\"").arg(name);
            return request;
        }
    }
    // Help returns before the argument count and option checks, so it works with no command and
    // with options any command would refuse.
    if (request.helpWanted)
        return request;
    if (!request.info) {
        request.error = "no command given";
        return request;
    }

    request.args = words;
    const CliCommandInfo &info = *request.info;
    // Example: with minArgs 1 and maxArgs 2, zero or three words fail and the message quotes the
    // usage.
    if (words.size() < info.minArgs || words.size() > info.maxArgs) {
        request.error = QString("%1: wrong number of arguments (usage: tarnlink-cli %2)").arg(info.name, info.usage);
        return request;
    }
    for (const QString &name : parser.optionNames()) {
        // A one-character name can only be the "h" alias, so it is stored as "help".
        const QString option = name.size() == 1 ? QString("help") : name;
        const bool connection = connectionOptions().contains(option);
        // --timeout is an output option yet allowed on a batch line; the other output options and
        // every connection option belong to the whole batch.
        const bool wholeRun = connection || (outputOptions().contains(option) && option != "timeout");
        if (batchLine && wholeRun) {
            request.error = QString("--%1 belongs to the batch command, not to a batch line").arg(option);
            return request;
        }
        // An option outside the connection and output groups must be listed in the command's own
        // options; otherwise the message names the command and the option.
        if (!connection && !outputOptions().contains(option) && !info.options.contains(option)) {
            request.error = QString("%1 does not take --%2").arg(info.name, option);
            return request;
        }
        // Every value is kept, so an option given twice holds both values, and value() returns the
        // first.
        request.optionValues.insert(option, parser.values(option));
    }
    // This conflict is checked after the options are stored, so the request still holds its
    // command and arguments. When both are given, the message names verbose rather than progress.
    if (request.isSet("quiet") && (request.isSet("verbose") || request.isSet("progress")))
        request.error = QString("--quiet leaves out all but results; it does not go with --%1")
                            .arg(request.isSet("verbose") ? "verbose" : "progress");
    return request;
}

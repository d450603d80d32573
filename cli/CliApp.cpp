#include "CliApp.h"

#include "CliConnection.h"
#include "CliContext.h"
#include "CliHelp.h"
#include "CliLinkChoice.h"
#include "CliNumber.h"
#include "CliOutput.h"
#include "CliRequest.h"
#include "CliRunner.h"
#include "CliSimulation.h"

#include "trace/TraceRecorder.h"


namespace {
bool simulationSetup(const CliRequest &request, const CliLinkChoice &choice, CliSimulation::Setup *setup,
                     QString *error)
{
    if (!request.isSet("sim")) {
        for (const char *option : {"sim-bridges", "sim-fault", "sim-latency"}) {
            if (request.isSet(option)) {
                *error = QString("--%1 needs --sim").arg(option);
                return false;
            }
        }
        return true;
    }
    if (request.isSet("sim-bridges")) {
        const auto bridges = CliNumber::parse(request.value("sim-bridges"), 1000);
        setup->bridges = bridges ? int(*bridges) : 0;
    }
    if (request.isSet("sim-latency")) {
        const auto latency = CliNumber::parse(request.value("sim-latency"), 100000);
        setup->latencyMs = latency ? int(*latency) : -1;
    }
    setup->faults = request.values("sim-fault");
    setup->serialTarget = choice.link == CliLinkChoice::Link::Uart && choice.port.isEmpty();
    *error = CliSimulation::checkSetup(*setup);
    return error->isEmpty();
}
} // namespace

CliApp::CliApp(FILE *out, FILE *err) : out(out), err(err) {}

CliApp::~CliApp() = default;

int CliApp::run(const QStringList &arguments)
{
    const QStringList args = arguments.mid(1);
    const CliRequest request = CliRequest::parse(args);
    CliOutput output(args.contains("--json"), args.contains("--progress"), out, err);
    if (!request.isValid()) {
        output.usageError(request.errorText() + " (\"tarnlink-cli --help\" lists the commands)");
        return exitNumber(CliExit::Usage);
    }
    if (request.wantsHelp() || !request.command()) {
        output.plain(CliHelp::text(request.helpTopic()));
        return exitNumber(CliExit::Success);
    }

    CliLinkChoice choice;
    CliSimulation::Setup setup;
    QString error;
    if (!CliLinkChoice::fromRequest(request, &choice, &error) || !simulationSetup(request, choice, &setup, &error)) {
        output.usageError(error);
        return exitNumber(CliExit::Usage);
    }
    // The simulated HID layer must be in place before anything looks for adapters.
    bench.reset();
    if (request.isSet("sim"))
        bench = std::make_unique<CliSimulation>(setup);
    TraceRecorder trace;
    if (request.isSet("trace")) {
        const TraceMedium medium = choice.link == CliLinkChoice::Link::Uart ? TraceMedium::Serial : TraceMedium::Hid;
        if (!trace.start(request.value("trace"), medium, &error)) {
            output.usageError(QString("trace file %1: %2").arg(request.value("trace"), error));
            return exitNumber(CliExit::Usage);
        }
    }
    const CliExit exit = runCommand(request, choice, output);
    trace.stop();
    if (!trace.lastError().isEmpty()) {
        output.usageError(QString("trace file %1: %2").arg(request.value("trace"), trace.lastError()));
        return exitNumber(exit == CliExit::Success ? CliExit::Usage : exit);
    }
    return exitNumber(exit);
}

// The connection closes before the trace stops, so the trace holds the close.
CliExit CliApp::runCommand(const CliRequest &request, const CliLinkChoice &choice, CliOutput &output)
{
    CliConnection connection(choice, bench ? bench->serialPort() : QString());
    const CliContext context{request, connection, output, bench.get()};
    return CliRunner::run(context);
}

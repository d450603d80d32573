// SPDX-License-Identifier: Apache-2.0
#include "CliApp.h"

#include "CliConnection.h"
#include "CliContext.h"
#include "CliHelp.h"
#include "CliInterrupt.h"
#include "CliLinkChoice.h"
#include "CliLog.h"
#include "CliNumber.h"
#include "CliOutput.h"
#include "CliRecording.h"
#include "CliRequest.h"
#include "CliRunner.h"
#include "CliSimulation.h"
#include "CliStream.h"

#include "trace/TraceRecorder.h"

#include "TarnlinkVersion.h"

namespace {
// Without --sim, any sim-* option is an error. With --sim, the numbers are parsed into setup and
// then the whole setup is checked.
bool simulationSetup(const CliRequest &request, const CliLinkChoice &choice, CliSimulation::Setup *setup,
                     QString *error)
{
    if (!request.isSet("sim")) {
        for (const char *option : {"sim-bridges", "sim-fault", "sim-latency"}) {
            if (request.isSet(option)) {
                *error = CliApp::tr("--%1 needs --sim").arg(option);
                return false;
            }
        }
        return true;
    }
    QString problem;
    if (request.isSet("sim-bridges")) {
        const auto bridges = CliNumber::parse(request.value("sim-bridges"), 1000, &problem);
        // A number that fails to parse leaves 0 bridges and its parse problem in problem.
        setup->bridges = bridges ? int(*bridges) : 0;
    }
    // Latency is parsed only if bridges parsed, so problem holds at most one number's text.
    if (problem.isEmpty() && request.isSet("sim-latency")) {
        const auto latency = CliNumber::parse(request.value("sim-latency"), 100000, &problem);
        setup->latencyMs = latency ? int(*latency) : -1;
    }
    setup->faults = request.values("sim-fault");
    // A simulated serial target is asked for only when the serial link was chosen without a port
    // name.
    setup->serialTarget = choice.link == LinkMode::SerialPort && choice.uart.portName.isEmpty();
    *error = CliSimulation::checkSetup(*setup);
    // The range check names the option; the number's own problem follows.
    if (!error->isEmpty() && !problem.isEmpty())
        *error += ": " + problem;
    return error->isEmpty();
}

CliOutput::Detail outputDetail(const CliRequest &request)
{
    // --quiet takes precedence over --verbose when both are given.
    if (request.isSet("quiet"))
        return CliOutput::Detail::Quiet;
    return request.isSet("verbose") ? CliOutput::Detail::Verbose : CliOutput::Detail::Normal;
}
} // namespace

CliApp::CliApp(FILE *out, FILE *err) : out(out), err(err)
{}

CliApp::~CliApp() = default;

int CliApp::run(const QStringList &arguments)
{
    const QStringList args = arguments.mid(1);
    const CliRequest request = CliRequest::parse(args);
    // The version is printed only for a valid request, through a bare output object, before
    // logging and detail are set up.
    if (request.wantsVersion() && request.isValid()) {
        CliOutput(false, false, out, err).plain(QStringLiteral("tarnlink-cli " TARNLINK_VERSION));
        return exitNumber(CliExit::Success);
    }
    const CliOutput::Detail detail = outputDetail(request);
    CliLog::apply(detail == CliOutput::Detail::Verbose);
    // --json and --progress are looked up in the raw words, so they shape the output even when
    // parsing failed.
    CliOutput output(args.contains("--json"), args.contains("--progress"), out, err, detail);
    if (!request.isValid()) {
        output.usageError(tr("%1 (\"tarnlink-cli --help\" lists the commands)").arg(request.errorText()));
        return exitNumber(CliExit::Usage);
    }
    if (request.wantsHelp() || !request.command()) {
        output.plain(CliHelp::text(request.helpTopic()));
        return exitNumber(CliExit::Success);
    }

    CliLinkChoice choice;
    CliSimulation::Setup setup;
    QString error;
    // The checks run in order (link, simulation, recording destination); the first failure's error
    // is shown.
    if (!CliLinkChoice::fromRequest(request, &choice, &error) || !simulationSetup(request, choice, &setup, &error)
        || !CliRecording::destination(request).validate(&error)) {
        output.usageError(error);
        return exitNumber(CliExit::Usage);
    }
    // The simulated HID layer must be in place before anything looks for adapters.
    bench.reset();
    if (request.isSet("sim"))
        bench = std::make_unique<CliSimulation>(setup);
    TraceRecorder trace;
    if (request.isSet("trace")) {
        const TraceMedium medium = choice.link == LinkMode::SerialPort ? TraceMedium::Serial : TraceMedium::Hid;
        if (!trace.start(request.value("trace"), medium, &error)) {
            output.usageError(tr("trace file %1: %2").arg(request.value("trace"), error));
            return exitNumber(CliExit::Usage);
        }
    }
    CliExit exit = CliExit::Success;
    {
        const CliInterrupt interrupt;
        // The handler ends any progress display first, so the notice starts on its own line.
        QObject::connect(&interrupt, &CliInterrupt::interrupted, [this, &output](int signalNumber) {
            output.endProgress();
            const QString notice = tr("%1: stopping the job at its next step (a second signal ends at once)")
                                       .arg(CliInterrupt::signalName(signalNumber));
            CliStream::write(err, QString("tarnlink-cli: %1\n").arg(notice));
        });
        exit = runCommand(request, choice, output);
    }
    // The signal is looked at only after the command has returned and the interrupt watcher is
    // gone.
    if (const int signalNumber = CliInterrupt::caughtSignal())
        exit = interruptedExit(request, signalNumber, exit, output);
    trace.stop();
    if (!trace.lastError().isEmpty()) {
        output.usageError(tr("trace file %1: %2").arg(request.value("trace"), trace.lastError()));
        // A trace write error turns a successful run into Usage but keeps an earlier failure's
        // code.
        return exitNumber(exit == CliExit::Success ? CliExit::Usage : exit);
    }
    return exitNumber(exit);
}

// A command that was stopped by the signal has said so in its result; any
// other ran to its end before the signal was looked at.
CliExit CliApp::interruptedExit(const CliRequest &request, int signalNumber, CliExit exit, CliOutput &output)
{
    const CliExit interrupted = CliInterrupt::exitFor(signalNumber);
    // If the command's exit already equals the signal's exit, the command reported the
    // interruption itself. Otherwise one more result is added. The signal's exit is returned
    // either way.
    if (exit != interrupted)
        output.result(CliResult::failure(request.command()->name, interrupted,
                                         tr("interrupted by %1").arg(CliInterrupt::signalName(signalNumber))));
    return interrupted;
}

// The connection closes before the trace stops, so the trace holds the close.
// The run's job records are written before the command returns.
CliExit CliApp::runCommand(const CliRequest &request, const CliLinkChoice &choice, CliOutput &output)
{
    // With a simulated bench, the connection receives the bench's serial port and any problem
    // setting it up; otherwise both are empty.
    CliConnection connection(choice, bench ? bench->serialPort() : QString(),
                             bench ? bench->serialProblem() : QString());
    CliRecording recording(request, output);
    const CliContext context{request, connection, output, bench.get(), &recording};
    const CliExit exit = CliRunner::run(context);
    recording.finish();
    return exit;
}

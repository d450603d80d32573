// SPDX-License-Identifier: Apache-2.0
#include "CliSimulation.h"

#include "CliLog.h"
#include "CliNumber.h"

#include "link/UsbAdapterProtocol.h"

namespace {
// These are the names --sim-fault accepts. Each one also appears in faultNames(), which checkSetup
// matches against, so a new name must be added in both places.
const char *const NoAdapter = "no-adapter";
const char *const AccessDenied = "access-denied";
const char *const NoAnswer = "no-answer";
const char *const NoChip = "no-chip";
const char *const PowerRefused = "power-refused";
const char *const WriteFailsMidJob = "write-fails-mid-job";
const char *const UnplugMidJob = "unplug-mid-job";
const char *const MbistFails = "mbist-fails";
// The USB adapter's continuous test.
const char *const RfStartRefused = "rf-start-refused";
const char *const RfStopRefused = "rf-stop-refused";
const char *const RfPacketsLost = "rf-packets-lost";
const char *const RfPacketsBurstLost = "rf-packets-burst-lost";
const char *const RfPacketsDuplicated = "rf-packets-duplicated";
const char *const RfPacketsReordered = "rf-packets-reordered";
const char *const RfPacketsStop = "rf-packets-stop";
// applyPackageFault copies these figures into the package stream's fields. For example,
// rf-packets-lost sets gapEvery to 10, and rf-packets-burst-lost sets burstFrom to 50 and
// burstLength to 20.
constexpr int LostPacketEvery = 10;
constexpr int BurstFrom = 50;
constexpr int BurstLength = 20;
constexpr int DuplicatedEvery = 10;
constexpr int ReorderedEvery = 10;
constexpr int StopAfter = 30;
// A package report every 4 ms, not at full speed: the adapter's queue holds
// 63 reports, and a reader on a busy machine falling further behind would
// lose reports and count them missing, which the package faults' figures
// must not show.
constexpr int PackageIntervalUs = 4000;
// Output reports before a mid-job fault: past the open's power packet and a
// job's first steps, inside its data.
constexpr int MidJobReport = 10;
// What the simulated chips count in a BER reading, so "rf ber" has a result.
constexpr uint32_t BerPackets = 100000;
// plugAdapters gives the bench chip and every further bridge chip these counts: 100000 packets and
// 37 errors.
constexpr uint32_t BerErrors = 37;

// "NAME:2" -> NAME and 2; "NAME" -> NAME and -1 (every bridge).
QString splitFault(const QString &text, int *bridge, bool *ok)
{
    // For "no-chip:2", the colon is at 7, the text after it parses to 2, and "no-chip" is
    // returned. If the text after the colon does not parse, ok is false and bridge stays -1, and
    // checkSetup reports that.
    const int colon = text.indexOf(':');
    *bridge = -1;
    *ok = true;
    if (colon < 0)
        return text;
    const auto number = CliNumber::parse(text.mid(colon + 1), 1000);
    *ok = number.has_value();
    *bridge = number ? int(*number) : -1;
    return text.left(colon);
}
} // namespace

const QStringList &CliSimulation::faultNames()
{
    static const QStringList names{NoAdapter,           AccessDenied,       NoAnswer,      NoChip,
                                   PowerRefused,        WriteFailsMidJob,   UnplugMidJob,  MbistFails,
                                   RfStartRefused,      RfStopRefused,      RfPacketsLost, RfPacketsBurstLost,
                                   RfPacketsDuplicated, RfPacketsReordered, RfPacketsStop};
    return names;
}

QString CliSimulation::checkSetup(const Setup &setup)
{
    // The bridge count must be 1 to 16 and the latency 0 to 10000 ms. The constructor relies on
    // these checks having passed.
    if (setup.bridges < 1 || setup.bridges > 16)
        return tr("--sim-bridges takes 1 to 16");
    if (setup.latencyMs < 0 || setup.latencyMs > 10000)
        return tr("--sim-latency takes 0 to 10000 ms");
    for (const QString &fault : setup.faults) {
        int bridge = -1;
        bool ok = false;
        const QString name = splitFault(fault, &bridge, &ok);
        // Only the part before the colon is matched against the known names, so "no-chip:1" passes
        // this test as "no-chip".
        if (!faultNames().contains(name))
            return tr("unknown --sim-fault \"%1\" (known: %2)").arg(name, faultNames().join(", "));
        // -1 means no number was given. Otherwise the number must name an existing bridge: with
        // two bridges, "no-chip:2" is refused because bridges are numbered 0 and 1.
        if (!ok || bridge < -1 || bridge >= setup.bridges)
            return tr("--sim-fault %1: no simulated bridge with that number").arg(fault);
    }
    return QString();
}

// The faults are parsed again here and ok is ignored, so the setup must already have passed
// checkSetup.
CliSimulation::CliSimulation(const Setup &setup)
{
    // Only the bare "no-adapter" entry skips plugging. In that case bridgeCount() is 0, usbAdapter
    // stays null, and applyFault has nothing to change.
    if (!setup.faults.contains(NoAdapter))
        plugAdapters(setup);
    for (const QString &fault : setup.faults) {
        int bridge = -1;
        bool ok = false;
        const QString name = splitFault(fault, &bridge, &ok);
        applyFault(name, bridge);
    }
    // Each device's fault set is read, changed and written back, so the faults applied above are
    // kept when the latency is added. The latency reaches every device in the bench's layer.
    if (setup.latencyMs > 0) {
        for (SimHidDevice *device : simBench.layer().devices()) {
            SimHidFaults faults = device->faults();
            faults.latencyMs = setup.latencyMs;
            device->setFaults(faults);
        }
    }
    // The serial target sits on the bench's chip. A failed start is only logged as a warning;
    // serialPort() then returns empty and serialProblem() returns the reason.
    if (setup.serialTarget) {
        serial = std::make_unique<SimSerialTarget>(simBench.chip());
        if (!serial->start())
            qCWarning(lcCli, "simulated serial target: %s", serial->startError().c_str());
        // Faults are compared as whole entries here, so only a bare "no-answer" also silences the
        // serial model. "no-answer:0" does not.
        if (setup.faults.contains(NoAnswer))
            serial->model().setFault(SimSerialModel::Fault::NoAnswer);
    }
}

void CliSimulation::plugAdapters(const Setup &setup)
{
    // Bridge 0 uses the bench's chip, and each further bridge gets a chip of its own in ownChips.
    // Adding at the end of a deque keeps references to the chips already there valid, which the
    // bridges plugged earlier depend on.
    simBench.chip().setBerCounts(BerPackets, BerErrors);
    bridges.push_back(simBench.plugBridge());
    for (int i = 1; i < setup.bridges; ++i) {
        ownChips.emplace_back();
        ownChips.back().setBerCounts(BerPackets, BerErrors);
        bridges.push_back(simBench.plugBridgeOn(ownChips.back()));
    }
    usbAdapter = simBench.plugUsbAdapter();
    // The USB adapter's stream is changed by copying it, setting the interval and writing it back,
    // so the generator's other stream settings are kept.
    SimPackageGenerator &generator = simBench.usbAdapterModel().packageGenerator();
    SimPackageStream stream = generator.stream();
    stream.intervalUs = PackageIntervalUs;
    generator.setStream(stream);
}

SimChip &CliSimulation::bridgeChip(int index)
{
    // Index 0 maps to the bench's chip and index n to ownChips[n - 1]. A bad index makes at()
    // throw.
    return index == 0 ? simBench.chip() : ownChips.at(size_t(index - 1));
}

QString CliSimulation::serialPort() const
{
    // Returns empty both when there is no serial target and when it did not start.
    return serial && serial->isRunning() ? QString::fromStdString(serial->portPath()) : QString();
}

QString CliSimulation::serialProblem() const
{
    return serial ? QString::fromStdString(serial->startError()) : QString();
}

void CliSimulation::applyFault(const QString &name, int bridge)
{
    // There is nothing to apply here: the constructor already skipped plugging the adapters.
    if (name == NoAdapter)
        return;
    // no-chip detaches the chip behind the chosen bridge, or behind every bridge when no number
    // was given. The HID devices are left as they are.
    if (name == NoChip) {
        for (int i = 0; i < bridgeCount(); ++i) {
            if (bridge < 0 || bridge == i)
                bridgeChip(i).setDetached(true);
        }
        return;
    }
    // Every matching bridge is passed to both helpers with every fault name. Each helper ignores
    // names it does not handle, so one fault name changes only the part it belongs to.
    for (int i = 0; i < bridgeCount(); ++i) {
        if (bridge >= 0 && bridge != i)
            continue;
        applyHidFault(bridges[size_t(i)], name);
        // The cast takes for granted that the model behind each bridge device is a SimSpiBridge.
        applyBridgeFault(static_cast<SimSpiBridge &>(bridges[size_t(i)]->model()), name);
    }
    // The USB adapter is affected only by a fault given without a bridge number, and only when an
    // adapter was plugged.
    if (bridge < 0 && usbAdapter) {
        applyHidFault(usbAdapter, name);
        applyUsbAdapterFault(simBench.usbAdapterModel(), name);
    }
}

void CliSimulation::applyUsbAdapterFault(SimUsbAdapter &model, const QString &name)
{
    if (name == RfStartRefused) {
        model.refuseCommand(UsbAdapterProtocol::CmdStartSend);
        model.refuseCommand(UsbAdapterProtocol::CmdStartReceive);
    } else if (name == RfStopRefused) {
        model.refuseCommand(UsbAdapterProtocol::CmdStop);
    } else {
        applyPackageFault(model.packageGenerator(), name);
    }
}

// Faults add up: each changes its own part of the stream.
void CliSimulation::applyPackageFault(SimPackageGenerator &generator, const QString &name)
{
    // The stream is copied, one field is changed and the copy is written back, so faults applied
    // earlier stay in place.
    SimPackageStream stream = generator.stream();
    if (name == RfPacketsLost) {
        stream.gapEvery = LostPacketEvery;
    } else if (name == RfPacketsBurstLost) {
        stream.burstFrom = BurstFrom;
        stream.burstLength = BurstLength;
    } else if (name == RfPacketsDuplicated) {
        stream.duplicateEvery = DuplicatedEvery;
    } else if (name == RfPacketsReordered) {
        stream.swapEvery = ReorderedEvery;
    } else if (name == RfPacketsStop) {
        stream.stopAfter = StopAfter;
    } else {
        // Names that are not package faults, such as "no-answer", reach this branch and leave the
        // stream untouched.
        return;
    }
    generator.setStream(stream);
}

void CliSimulation::applyBridgeFault(SimSpiBridge &model, const QString &name)
{
    // The names are matched exactly. Any other name leaves the bridge model unchanged.
    if (name == PowerRefused)
        model.setPowerRefused(true);
    else if (name == MbistFails)
        model.setMbistFails(true);
    else if (name == WriteFailsMidJob)
        model.injectFault(SimSpiBridge::Fault::WriteFails, MidJobReport);
    else if (name == UnplugMidJob)
        model.injectFault(SimSpiBridge::Fault::Unplug, MidJobReport);
}

void CliSimulation::applyHidFault(SimHidDevice *device, const QString &name)
{
    SimHidFaults faults = device->faults();
    // The flags are OR-ed with what is already set, so "access-denied" and "no-answer" on the same
    // device both hold.
    faults.accessDenied = faults.accessDenied || name == AccessDenied;
    faults.noAnswer = faults.noAnswer || name == NoAnswer;
    device->setFaults(faults);
}

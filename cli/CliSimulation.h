// SPDX-License-Identifier: Apache-2.0
#ifndef CLISIMULATION_H
#define CLISIMULATION_H

#include "sim/SimBench.h"
#include "sim/SimSerialTarget.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <vector>

// The simulated bench behind --sim: bridges (the first on the bench's chip,
// every further one on a chip of its own, as boards in a gang programmer),
// one USB adapter on the bench's chip, and a serial target on a
// pseudo-terminal when the serial link is used. Lives for one run.
class CliSimulation
{
    Q_DECLARE_TR_FUNCTIONS(CliSimulation)

public:
    struct Setup
    {
        int bridges = 1;
        QStringList faults; // "NAME" or "NAME:BRIDGE"
        int latencyMs = 0;
        bool serialTarget = false;
    };

    // Names --sim-fault takes.
    static const QStringList &faultNames();
    // Checks a setup before anything is built; empty when it is fine.
    static QString checkSetup(const Setup &setup);

    explicit CliSimulation(const Setup &setup);

    SimBench &bench() { return simBench; }
    // The chip behind bridge `index` (0: the bench's own).
    SimChip &bridgeChip(int index);
    int bridgeCount() const { return int(bridges.size()); }
    // Device path of the serial target; empty without one.
    QString serialPort() const;
    // Why the serial target did not start; empty without that problem.
    QString serialProblem() const;

private:
    void plugAdapters(const Setup &setup);
    void applyFault(const QString &name, int bridge);
    void applyHidFault(SimHidDevice *device, const QString &name);
    void applyBridgeFault(SimSpiBridge &model, const QString &name);
    void applyUsbAdapterFault(SimUsbAdapter &model, const QString &name);
    static void applyPackageFault(SimPackageGenerator &generator, const QString &name);

    SimBench simBench;
    std::deque<SimChip> ownChips;
    std::vector<SimHidDevice *> bridges;
    SimHidDevice *usbAdapter = nullptr;
    std::unique_ptr<SimSerialTarget> serial;
};

#endif // CLISIMULATION_H

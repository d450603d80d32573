// SPDX-License-Identifier: Apache-2.0
#ifndef RFTESTBENCH_H
#define RFTESTBENCH_H

#include "link/QHID_USB_Class.h"
#include "sim/SimBench.h"
#include "support/TestBytes.h"

#include <QByteArray>
#include <QList>

#include <memory>

// One simulated bench with the USB adapter plugged and the USB link open
// on it; a fresh one per test case.
struct RfTestBench
{
    SimBench bench;
    SimHidDevice *adapterDevice = nullptr;
    std::unique_ptr<QHID_USB_Class> link;

    RfTestBench()
    {
        adapterDevice = bench.plugUsbAdapter();
        link = std::make_unique<QHID_USB_Class>();
        link->open();
    }

    SimUsbAdapter &adapter() { return bench.usbAdapterModel(); }
    SimChip &chip() { return bench.chip(); }

    // Command reports of the given command code that reached the adapter.
    QList<QByteArray> sentCommands(uint8_t cmd) const
    {
        QList<QByteArray> list;
        for (const SimReport &report : adapterDevice->sentReports()) {
            if (report.size() > 1 && report[1] == cmd)
                list << toBytes(report);
        }
        return list;
    }

    // Data bytes of a command report: [6, cmd, sequence, len, data...].
    static QByteArray commandData(const QByteArray &report) { return report.mid(4, uint8_t(report.at(3))); }
};

#endif // RFTESTBENCH_H

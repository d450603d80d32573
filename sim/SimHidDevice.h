#ifndef SIMHIDDEVICE_H
#define SIMHIDDEVICE_H

#include "SimAdapterModel.h"
#include "SimReport.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Faults a test can switch on for one simulated HID device.
struct SimHidFaults
{
    bool noAnswer = false;     // answers are dropped: reads time out
    bool wrongAnswer = false;  // answers arrive with their first two bytes corrupted
    int latencyMs = 0;         // every report transfer takes this much longer
};

// One simulated HID interface: an adapter model behind an input queue, with
// a record of the traffic. Thread-safe.
class SimHidDevice
{
public:
    SimHidDevice(std::shared_ptr<SimAdapterModel> model, std::string path);

    const std::string &path() const;
    SimAdapterModel &model();
    bool isPlugged() const;

    SimHidFaults faults() const;
    void setFaults(const SimHidFaults &faults);

    std::vector<SimTrafficRecord> traffic() const;
    // Host-to-device reports only, in order.
    std::vector<SimReport> sentReports() const;
    void clearTraffic();
    // Queue an input report as if the device sent it on its own.
    void injectInputReport(const SimReport &report);
    size_t queuedInputReports() const;

    // Used by the simulated OS layer.
    // (the rest of the interface is the implementation's)
};

#endif // SIMHIDDEVICE_H

// SPDX-License-Identifier: Apache-2.0
#ifndef SIMHIDDEVICE_H
#define SIMHIDDEVICE_H

#include "HID/HidOsLayer.h"
#include "SimAdapterModel.h"
#include "SimReport.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Faults a test can switch on for one simulated HID device.
struct SimHidFaults
{
    bool noAnswer = false;    // answers are dropped: reads time out
    bool wrongAnswer = false; // answers arrive with their first two data bytes (after the ID) inverted
    int latencyMs = 0; // every report write takes this much longer (beyond its time-out: timed out, not delivered)
    bool accessDenied = false; // the node is listed but the user may not open it (no udev rule)
};

// One open handle on a simulated device: the plug session it was opened in
// and its own input queue.
struct SimHidHandleKey
{
    uint64_t session = 0;
    uint64_t queue = 0; // 0: opened while unplugged, no queue
};

// One simulated HID interface: an adapter model with a record of the
// traffic. Like hidraw, every open handle has its own input queue that gets
// a copy of each input report arriving while it is open; a full queue drops
// the new report. Thread-safe.
class SimHidDevice
{
public:
    SimHidDevice(std::shared_ptr<SimAdapterModel> model, std::string path);
    ~SimHidDevice();
    SimHidDevice(const SimHidDevice &) = delete;
    SimHidDevice &operator=(const SimHidDevice &) = delete;

    const std::string &path() const;
    SimAdapterModel &model();
    bool isPlugged() const;

    SimHidFaults faults() const;
    void setFaults(const SimHidFaults &faults);

    std::vector<SimTrafficRecord> traffic() const;
    // Host-to-device reports only, in order.
    std::vector<SimReport> sentReports() const;
    void clearTraffic();
    // Queue an input report as if the device sent it on its own: every
    // handle open at that moment gets it; without one it is lost.
    void injectInputReport(const SimReport &report);
    // The same, reaching the host `after` from now and never before a report
    // still on its way (an answer the model delays, an earlier injection).
    void injectInputReport(const SimReport &report, std::chrono::microseconds after);
    // Unread reports over all open handles (a report two handles hold
    // counts twice); reports still on their way are not counted.
    size_t queuedInputReports();
    // Handles open in the current plug session.
    size_t openHandles() const;
    // The queue size recorded for the newest handle of `session` that is
    // still open; false when there is none.
    bool inputQueueSize(uint64_t session, uint16_t *size) const;

    // The size a new handle reports before anything is asked for: hidraw's,
    // unless a test wants a HID stack that starts smaller. Only reported;
    // the real capacity stays InputQueueCapacity.
    void setInitialInputQueueSize(uint16_t size);
    static constexpr uint16_t DefaultInputQueueSize = HidOsDevice::SystemInputQueueSize;
    // The system's ring holds one less than its size.
    static constexpr size_t InputQueueCapacity = HidOsDevice::SystemInputQueueSize - 1;

    // Each plug starts a new session; handles opened in an earlier one fail.
    uint64_t session() const;
    // Returns whether the state changed.
    bool setPlugged(bool plugged);

    // Used by the simulated OS layer's handles.
    SimHidHandleKey openHandle();
    void closeHandle(const SimHidHandleKey &key);
    HidIoResult hostWrite(const SimHidHandleKey &key, const uint8_t *data, size_t length, int timeoutMs);
    HidIoResult hostRead(const SimHidHandleKey &key, uint8_t *data, size_t capacity, int timeoutMs, size_t *received);
    bool hostFlush(const SimHidHandleKey &key);
    bool hostQueueSize(const SimHidHandleKey &key, uint16_t *size);
    // Recorded only, as hidraw's queue cannot be resized.
    bool hostSetQueueSize(const SimHidHandleKey &key, uint16_t size);

private:
    struct HandleQueue
    {
        std::deque<SimReport> reports;
        uint16_t requestedSize = DefaultInputQueueSize;
    };

    using Clock = std::chrono::steady_clock;
    // An input report on its way to the host.
    struct InFlight
    {
        Clock::time_point due;
        SimReport report;
    };

    // All five: caller holds stateMutex.
    bool isLive(uint64_t session) const;
    HandleQueue *liveQueue(const SimHidHandleKey &key);
    void queueInput(const SimReport &report);
    void sendInput(const SimReport &report, Clock::time_point due);
    // Queues the reports in flight that arrive by `until`.
    void deliverArrived(Clock::time_point until);

    const std::shared_ptr<SimAdapterModel> adapterModel;
    const std::string devicePath;

    mutable std::mutex stateMutex;
    std::condition_variable inputArrived;
    std::mutex writeMutex; // the device takes one output report at a time
    bool pluggedIn = true;
    uint64_t currentSession = 1;
    SimHidFaults activeFaults;
    uint16_t initialQueueSize = DefaultInputQueueSize;
    uint64_t lastQueue = 0;
    std::map<uint64_t, HandleQueue> queues; // by queue number, i.e. in open order
    std::deque<InFlight> inFlight;          // in arrival order
    std::vector<SimTrafficRecord> trafficLog;
};

#endif // SIMHIDDEVICE_H

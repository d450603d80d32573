#ifndef SIMHIDDEVICE_H
#define SIMHIDDEVICE_H

#include "HID/HidOsLayer.h"
#include "SimAdapterModel.h"
#include "SimReport.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Faults a test can switch on for one simulated HID device.
struct SimHidFaults
{
    bool noAnswer = false;     // answers are dropped: reads time out
    bool wrongAnswer = false;  // answers arrive with their first two data bytes (after the ID) inverted
    int latencyMs = 0;         // every report write takes this much longer (beyond its time-out: timed out, not delivered)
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
    static constexpr uint16_t DefaultInputQueueSize = 32;
    static constexpr uint16_t MinInputQueueSize = 2;
    static constexpr uint16_t MaxInputQueueSize = 512;

    // Each plug starts a new session; handles opened in an earlier one fail.
    uint64_t session() const;
    // Returns whether the state changed.
    bool setPlugged(bool plugged);

    HidIoResult hostWrite(uint64_t session, const uint8_t *data, size_t length, int timeoutMs);
    HidIoResult hostRead(uint64_t session, uint8_t *data, size_t capacity, int timeoutMs, size_t *received);
    bool flushInput(uint64_t session);
    bool inputQueueSize(uint64_t session, uint16_t *size) const;
    bool setInputQueueSize(uint64_t session, uint16_t size);

private:
    bool isLive(uint64_t session) const;  // caller holds m_mutex
    void queueInput(const SimReport &report);  // caller holds m_mutex

    const std::shared_ptr<SimAdapterModel> m_model;
    const std::string m_path;

    mutable std::mutex m_mutex;
    std::condition_variable m_inputArrived;
    std::mutex m_writeMutex;  // the device takes one output report at a time
    bool m_plugged = true;
    uint64_t m_session = 1;
    SimHidFaults m_faults;
    std::deque<SimReport> m_input;
    uint16_t m_inputQueueSize = DefaultInputQueueSize;
    std::vector<SimTrafficRecord> m_traffic;
};

#endif // SIMHIDDEVICE_H

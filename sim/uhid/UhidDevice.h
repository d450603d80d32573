// SPDX-License-Identifier: Apache-2.0
#ifndef UHIDDEVICE_H
#define UHIDDEVICE_H

#include "PriorityInheritanceMutex.h"
#include "sim/SimAdapterModel.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct uhid_event;

// One simulated adapter made a real HID device of the running kernel through
// /dev/uhid. Output reports the kernel hands over go to the adapter model;
// its answers go back as input reports. plug() and unplug() may be repeated
// to drive hot-plug.
//
// The kernel keeps only 32 events for the reader of /dev/uhid and drops
// output reports beyond that, while the host's write has already succeeded.
// So one thread does nothing but move events from /dev/uhid into a queue of
// this process, and a second one answers from that queue, one report at a
// time, as the adapter would.
class UhidDevice
{
public:
    // `uniq` tells devices of the same vendor and product apart (HID_UNIQ).
    UhidDevice(std::shared_ptr<SimAdapterModel> model, std::string uniq);
    ~UhidDevice();
    UhidDevice(const UhidDevice &) = delete;
    UhidDevice &operator=(const UhidDevice &) = delete;

    // Creates the kernel device and waits up to waitMs for its hidraw node.
    bool plug(int waitMs = 3000);
    // Destroys the kernel device; nothing happens when it is not plugged.
    void unplug();
    bool isPlugged() const;

    SimAdapterModel &model();
    const std::string &uniq() const;
    // "/dev/hidrawN" of the plugged device, or empty.
    std::string hidrawPath() const;
    std::string lastError() const;
    // Output reports taken from the kernel, and those answered. An answer is
    // counted after it has been sent, so a host may read it first. Reports
    // still queued at unplug are dropped unanswered, as by a pulled adapter.
    uint64_t outputReportsReceived() const;
    uint64_t outputReportsAnswered() const;
    // True when no output report taken from the kernel is waiting or being
    // answered: the answer counter has settled.
    bool allOutputReportsAnswered() const;

private:
    bool openAndCreate();
    bool waitForHidraw(int waitMs);
    void startThreads();
    void stopThreads();
    void readLoop();
    bool readWaitingEvents();
    static void raiseReadPriority();
    void handleEvent(const uhid_event &event);
    void queueOutputReport(const uint8_t *data, size_t size);
    void answerLoop();
    bool nextOutputReport(SimReport *report);
    void signalQueue();
    void waitForQueue();
    void answerOutputReport(const SimReport &report);
    void refuseRequest(uint32_t type, uint32_t id);
    bool sendInputReport(const SimReport &report);
    bool writeEvent(const uhid_event &event);
    void setError(const std::string &text);
    void closeDescriptors();

    std::shared_ptr<SimAdapterModel> adapter;
    std::string uniqText;
    int uhidFd = -1;
    int wakeFd = -1;
    std::thread readThread;
    std::thread answerThread;
    // Shared with the real-time read thread: it must not wait behind a
    // preempted answer thread.
    mutable PriorityInheritanceMutex queueLock;
    // Counts up for each queued report and at unplug; the answer thread
    // sleeps on it.
    int queueFd = -1;
    std::deque<SimReport> waitingReports;
    bool answering = false;
    bool stopping = false;
    std::atomic<uint64_t> received{0};
    std::atomic<uint64_t> answered{0};
    mutable std::mutex errorLock;
    std::string errorText;
};

#endif // UHIDDEVICE_H

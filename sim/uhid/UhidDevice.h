#ifndef UHIDDEVICE_H
#define UHIDDEVICE_H

#include "sim/SimAdapterModel.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct uhid_event;

// One simulated adapter made a real HID device of the running kernel through
// /dev/uhid. Output reports the kernel hands over go to the adapter model;
// its answers go back as input reports. plug() and unplug() may be repeated
// to drive hot-plug.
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
    // counted after it has been sent, so a host may read it first.
    uint64_t outputReportsReceived() const;
    uint64_t outputReportsAnswered() const;
    // True when every output report received so far has been answered and
    // counted: the answer counter has settled.
    bool allOutputReportsAnswered() const;

private:
    bool openAndCreate();
    bool waitForHidraw(int waitMs);
    void eventLoop();
    void handleEvent(const uhid_event &event);
    void answerOutputReport(const uint8_t *data, size_t size);
    void refuseRequest(uint32_t type, uint32_t id);
    bool sendInputReport(const SimReport &report);
    bool writeEvent(const uhid_event &event);
    void setError(const std::string &text);
    void closeDescriptors();

    std::shared_ptr<SimAdapterModel> adapter;
    std::string uniqText;
    int uhidFd = -1;
    int wakeFd = -1;
    std::thread eventThread;
    std::atomic<uint64_t> received{0};
    std::atomic<uint64_t> answered{0};
    mutable std::mutex errorLock;
    std::string errorText;
};

#endif // UHIDDEVICE_H

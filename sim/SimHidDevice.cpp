// SPDX-License-Identifier: Apache-2.0
#include "SimHidDevice.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {
// The corruption spares the report ID, which the host's HID stack checks
// before any program sees the bytes.
SimReport answerAsSent(SimReport answer, const SimHidFaults &faults)
{
    if (faults.wrongAnswer) {
        // Only bytes 1 and 2 are inverted: an answer 01 10 20 becomes 01 EF DF. A report shorter
        // than 3 bytes changes fewer bytes.
        for (size_t i = 1; i < 3 && i < answer.size(); ++i)
            answer[i] = uint8_t(~answer[i]);
    }
    return answer;
}
} // namespace

SimHidDevice::SimHidDevice(std::shared_ptr<SimAdapterModel> model, std::string path)
    : adapterModel(std::move(model)), devicePath(std::move(path))
{
    // The model pushes unsolicited reports through this sink. The destructor clears it, since the
    // shared model can outlive this device.
    adapterModel->setInputSink([this](const SimReport &report) { injectInputReport(report); });
}

SimHidDevice::~SimHidDevice()
{
    adapterModel->setInputSink(nullptr);
}

const std::string &SimHidDevice::path() const
{
    return devicePath;
}

SimAdapterModel &SimHidDevice::model()
{
    return *adapterModel;
}

bool SimHidDevice::isPlugged() const
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return pluggedIn;
}

SimHidFaults SimHidDevice::faults() const
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return activeFaults;
}

void SimHidDevice::setFaults(const SimHidFaults &faults)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    activeFaults = faults;
}

std::vector<SimTrafficRecord> SimHidDevice::traffic() const
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return trafficLog;
}

std::vector<SimReport> SimHidDevice::sentReports() const
{
    std::lock_guard<std::mutex> lock(stateMutex);
    std::vector<SimReport> sent;
    for (const SimTrafficRecord &record : trafficLog) {
        if (record.direction == SimTrafficRecord::HostToDevice)
            sent.push_back(record.bytes);
    }
    return sent;
}

void SimHidDevice::clearTraffic()
{
    std::lock_guard<std::mutex> lock(stateMutex);
    trafficLog.clear();
}

void SimHidDevice::injectInputReport(const SimReport &report)
{
    injectInputReport(report, std::chrono::microseconds(0));
}

void SimHidDevice::injectInputReport(const SimReport &report, std::chrono::microseconds after)
{
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        if (!pluggedIn)
            return;
        sendInput(report, Clock::now() + after);
    }
    // The notification comes after the lock is released, so woken readers do not block straight
    // away on the mutex.
    inputArrived.notify_all();
}

size_t SimHidDevice::queuedInputReports()
{
    std::lock_guard<std::mutex> lock(stateMutex);
    // Reports already due are delivered first so that they count.
    deliverArrived(Clock::now());
    size_t count = 0;
    for (const auto &entry : queues)
        count += entry.second.reports.size();
    return count;
}

size_t SimHidDevice::openHandles() const
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return queues.size();
}

bool SimHidDevice::inputQueueSize(uint64_t session, uint16_t *size) const
{
    std::lock_guard<std::mutex> lock(stateMutex);
    if (!size || !isLive(session) || queues.empty())
        return false;
    *size = queues.rbegin()->second.requestedSize;
    return true;
}

void SimHidDevice::setInitialInputQueueSize(uint16_t size)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    initialQueueSize = size;
}

uint64_t SimHidDevice::session() const
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return currentSession;
}

// Queues belong to the session they were opened in, so a removal drops
// them all; the stale handles fail from then on.
bool SimHidDevice::setPlugged(bool plugged)
{
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        // Setting an unchanged state returns false and keeps the queues. A change drops the queues
        // and the reports in flight, and a new plug bumps the session so older keys fail in
        // liveQueue.
        if (pluggedIn == plugged)
            return false;
        pluggedIn = plugged;
        queues.clear();
        inFlight.clear();
        if (plugged)
            ++currentSession;
    }
    inputArrived.notify_all(); // blocked readers fail at once on removal
    return true;
}

SimHidHandleKey SimHidDevice::openHandle()
{
    std::lock_guard<std::mutex> lock(stateMutex);
    SimHidHandleKey key;
    key.session = currentSession;
    // A handle opened while unplugged keeps queue 0 and gets no entry, so every call made with it
    // fails.
    if (pluggedIn) {
        key.queue = ++lastQueue;
        queues[key.queue].requestedSize = initialQueueSize;
    }
    return key;
}

void SimHidDevice::closeHandle(const SimHidHandleKey &key)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    // Queue numbers are never reused, so closing a stale key erases nothing.
    queues.erase(key.queue);
}

HidIoResult SimHidDevice::hostWrite(const SimHidHandleKey &key, const uint8_t *data, size_t length, int timeoutMs)
{
    // The length is checked before any lock is taken. A 10-byte write to a model with 65-byte
    // reports goes out padded with 55 zeros.
    const size_t reportLength = adapterModel->outputReportLength();
    if (!data || length == 0 || length > reportLength)
        return HidIoResult::Failed;

    // Writes are serialised, including the latency sleep, so the model sees one report at a time
    // and answers keep their order.
    std::lock_guard<std::mutex> writeLock(writeMutex);
    SimHidFaults faults;
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        if (!liveQueue(key))
            return HidIoResult::Failed;
        faults = activeFaults;
    }
    if (faults.latencyMs > 0) {
        // A write slower than its time-out is cancelled and never reaches the device.
        const int delay = std::min(faults.latencyMs, std::max(timeoutMs, 0));
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        if (faults.latencyMs > timeoutMs)
            return HidIoResult::TimedOut;
    }

    SimReport report(data, data + length);
    report.resize(reportLength, 0); // short writes go out zero-padded
    if (!adapterModel->takesOutputReport(report))
        return HidIoResult::Failed;
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        // Liveness is checked again because the device may have been unplugged during the sleep.
        if (!liveQueue(key))
            return HidIoResult::Failed;
        trafficLog.push_back({SimTrafficRecord::HostToDevice, report});
    }

    // The device answers to every open handle, not only to the writer's.
    const std::vector<SimReport> answers = adapterModel->onOutputReport(report);
    const std::chrono::microseconds answerDelay = adapterModel->answerDelay();
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        // The faults are read again here; answers are dropped if the device was unplugged
        // meanwhile.
        if (isLive(key.session) && !activeFaults.noAnswer) {
            const Clock::time_point due = Clock::now() + answerDelay;
            for (const SimReport &answer : answers)
                sendInput(answerAsSent(answer, activeFaults), due);
        }
    }
    inputArrived.notify_all();
    return HidIoResult::Ok;
}

HidIoResult SimHidDevice::hostRead(const SimHidHandleKey &key, uint8_t *data, size_t capacity, int timeoutMs,
                                   size_t *received)
{
    if (received)
        *received = 0;
    if (!data || capacity == 0)
        return HidIoResult::Failed;

    std::unique_lock<std::mutex> lock(stateMutex);
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    HandleQueue *queue = nullptr;
    // A report that arrives by the deadline is read even when this thread
    // wakes late, so a loaded machine does not turn it into a time-out.
    for (;;) {
        // Delivery stops at the deadline, so reports due later stay in flight for the next read.
        deliverArrived(std::min(Clock::now(), deadline));
        queue = liveQueue(key);
        if (!queue)
            return HidIoResult::Failed;
        if (!queue->reports.empty())
            break;
        // inFlight is kept in due order, so its front is the earliest arrival. The wait ends then
        // or at the deadline, or earlier on any notification, and the loop checks again.
        const bool arrivesInTime = !inFlight.empty() && inFlight.front().due <= deadline;
        if (!arrivesInTime && Clock::now() >= deadline)
            return HidIoResult::TimedOut;
        inputArrived.wait_until(lock, arrivesInTime ? inFlight.front().due : deadline);
    }

    const SimReport report = std::move(queue->reports.front());
    queue->reports.pop_front();
    // A buffer smaller than the report gets the first capacity bytes; the rest are lost.
    const size_t count = std::min(capacity, report.size());
    std::copy(report.begin(), report.begin() + count, data);
    if (received)
        *received = count;
    return HidIoResult::Ok;
}

bool SimHidDevice::hostFlush(const SimHidHandleKey &key)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    // Reports already due are delivered first so the flush drops them too. Later ones still arrive
    // afterwards.
    deliverArrived(Clock::now());
    HandleQueue *queue = liveQueue(key);
    if (!queue)
        return false;
    queue->reports.clear();
    return true;
}

bool SimHidDevice::hostQueueSize(const SimHidHandleKey &key, uint16_t *size)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    HandleQueue *queue = liveQueue(key);
    if (!size || !queue)
        return false;
    *size = queue->requestedSize;
    return true;
}

bool SimHidDevice::hostSetQueueSize(const SimHidHandleKey &key, uint16_t size)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    HandleQueue *queue = liveQueue(key);
    if (!queue)
        return false;
    queue->requestedSize = size;
    return true;
}

bool SimHidDevice::isLive(uint64_t session) const
{
    return pluggedIn && session == currentSession;
}

SimHidDevice::HandleQueue *SimHidDevice::liveQueue(const SimHidHandleKey &key)
{
    if (!isLive(key.session))
        return nullptr;
    const auto it = queues.find(key.queue);
    return it == queues.end() ? nullptr : &it->second;
}

void SimHidDevice::sendInput(const SimReport &report, Clock::time_point due)
{
    // The due time is never earlier than the last report's, which keeps inFlight sorted and stops
    // reports from overtaking. An injection with no delay after an answer due in 5 ms arrives with
    // that answer.
    if (!inFlight.empty())
        due = std::max(due, inFlight.back().due);
    inFlight.push_back({due, report});
    // Reports already due, including this one when due is now, are queued at once.
    deliverArrived(Clock::now());
}

void SimHidDevice::deliverArrived(Clock::time_point until)
{
    while (!inFlight.empty() && inFlight.front().due <= until) {
        queueInput(inFlight.front().report);
        inFlight.pop_front();
    }
}

void SimHidDevice::queueInput(const SimReport &report)
{
    // Every delivered report is logged, even when no handle is open and it is lost.
    trafficLog.push_back({SimTrafficRecord::DeviceToHost, report});
    for (auto &entry : queues) {
        std::deque<SimReport> &reports = entry.second.reports;
        if (reports.size() < InputQueueCapacity)
            reports.push_back(report); // a full queue loses the new report
    }
}

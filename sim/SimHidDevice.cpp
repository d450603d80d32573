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
        for (size_t i = 1; i < 3 && i < answer.size(); ++i)
            answer[i] = uint8_t(~answer[i]);
    }
    return answer;
}
} // namespace

SimHidDevice::SimHidDevice(std::shared_ptr<SimAdapterModel> model, std::string path)
    : m_model(std::move(model)), m_path(std::move(path))
{
    m_model->setInputSink([this](const SimReport &report) { injectInputReport(report); });
}

SimHidDevice::~SimHidDevice()
{
    m_model->setInputSink(nullptr);
}

const std::string &SimHidDevice::path() const
{
    return m_path;
}

SimAdapterModel &SimHidDevice::model()
{
    return *m_model;
}

bool SimHidDevice::isPlugged() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_plugged;
}

SimHidFaults SimHidDevice::faults() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_faults;
}

void SimHidDevice::setFaults(const SimHidFaults &faults)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults = faults;
}

std::vector<SimTrafficRecord> SimHidDevice::traffic() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_traffic;
}

std::vector<SimReport> SimHidDevice::sentReports() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<SimReport> sent;
    for (const SimTrafficRecord &record : m_traffic) {
        if (record.direction == SimTrafficRecord::HostToDevice)
            sent.push_back(record.bytes);
    }
    return sent;
}

void SimHidDevice::clearTraffic()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_traffic.clear();
}

void SimHidDevice::injectInputReport(const SimReport &report)
{
    injectInputReport(report, std::chrono::microseconds(0));
}

void SimHidDevice::injectInputReport(const SimReport &report, std::chrono::microseconds after)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_plugged)
            return;
        sendInput(report, Clock::now() + after);
    }
    m_inputArrived.notify_all();
}

size_t SimHidDevice::queuedInputReports()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    deliverArrived(Clock::now());
    size_t count = 0;
    for (const auto &entry : m_queues)
        count += entry.second.reports.size();
    return count;
}

size_t SimHidDevice::openHandles() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queues.size();
}

bool SimHidDevice::inputQueueSize(uint64_t session, uint16_t *size) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!size || !isLive(session) || m_queues.empty())
        return false;
    *size = m_queues.rbegin()->second.requestedSize;
    return true;
}

void SimHidDevice::setInitialInputQueueSize(uint16_t size)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_initialQueueSize = size;
}

uint64_t SimHidDevice::session() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_session;
}

// Queues belong to the session they were opened in, so a removal drops
// them all; the stale handles fail from then on.
bool SimHidDevice::setPlugged(bool plugged)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_plugged == plugged)
            return false;
        m_plugged = plugged;
        m_queues.clear();
        m_inFlight.clear();
        if (plugged)
            ++m_session;
    }
    m_inputArrived.notify_all(); // blocked readers fail at once on removal
    return true;
}

SimHidHandleKey SimHidDevice::openHandle()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    SimHidHandleKey key;
    key.session = m_session;
    if (m_plugged) {
        key.queue = ++m_lastQueue;
        m_queues[key.queue].requestedSize = m_initialQueueSize;
    }
    return key;
}

void SimHidDevice::closeHandle(const SimHidHandleKey &key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queues.erase(key.queue);
}

HidIoResult SimHidDevice::hostWrite(const SimHidHandleKey &key, const uint8_t *data, size_t length, int timeoutMs)
{
    const size_t reportLength = m_model->outputReportLength();
    if (!data || length == 0 || length > reportLength)
        return HidIoResult::Failed;

    std::lock_guard<std::mutex> writeLock(m_writeMutex);
    SimHidFaults faults;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!liveQueue(key))
            return HidIoResult::Failed;
        faults = m_faults;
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
    if (!m_model->takesOutputReport(report))
        return HidIoResult::Failed;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!liveQueue(key))
            return HidIoResult::Failed;
        m_traffic.push_back({SimTrafficRecord::HostToDevice, report});
    }

    // The device answers to every open handle, not only to the writer's.
    const std::vector<SimReport> answers = m_model->onOutputReport(report);
    const std::chrono::microseconds answerDelay = m_model->answerDelay();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (isLive(key.session) && !m_faults.noAnswer) {
            const Clock::time_point due = Clock::now() + answerDelay;
            for (const SimReport &answer : answers)
                sendInput(answerAsSent(answer, m_faults), due);
        }
    }
    m_inputArrived.notify_all();
    return HidIoResult::Ok;
}

HidIoResult SimHidDevice::hostRead(const SimHidHandleKey &key, uint8_t *data, size_t capacity, int timeoutMs,
                                   size_t *received)
{
    if (received)
        *received = 0;
    if (!data || capacity == 0)
        return HidIoResult::Failed;

    std::unique_lock<std::mutex> lock(m_mutex);
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    HandleQueue *queue = nullptr;
    // A report that arrives by the deadline is read even when this thread
    // wakes late, so a loaded machine does not turn it into a time-out.
    for (;;) {
        deliverArrived(std::min(Clock::now(), deadline));
        queue = liveQueue(key);
        if (!queue)
            return HidIoResult::Failed;
        if (!queue->reports.empty())
            break;
        const bool arrivesInTime = !m_inFlight.empty() && m_inFlight.front().due <= deadline;
        if (!arrivesInTime && Clock::now() >= deadline)
            return HidIoResult::TimedOut;
        m_inputArrived.wait_until(lock, arrivesInTime ? m_inFlight.front().due : deadline);
    }

    const SimReport report = std::move(queue->reports.front());
    queue->reports.pop_front();
    const size_t count = std::min(capacity, report.size());
    std::copy(report.begin(), report.begin() + count, data);
    if (received)
        *received = count;
    return HidIoResult::Ok;
}

bool SimHidDevice::hostFlush(const SimHidHandleKey &key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    deliverArrived(Clock::now());
    HandleQueue *queue = liveQueue(key);
    if (!queue)
        return false;
    queue->reports.clear();
    return true;
}

bool SimHidDevice::hostQueueSize(const SimHidHandleKey &key, uint16_t *size)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    HandleQueue *queue = liveQueue(key);
    if (!size || !queue)
        return false;
    *size = queue->requestedSize;
    return true;
}

bool SimHidDevice::hostSetQueueSize(const SimHidHandleKey &key, uint16_t size)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    HandleQueue *queue = liveQueue(key);
    if (!queue)
        return false;
    queue->requestedSize = size;
    return true;
}

bool SimHidDevice::isLive(uint64_t session) const
{
    return m_plugged && session == m_session;
}

SimHidDevice::HandleQueue *SimHidDevice::liveQueue(const SimHidHandleKey &key)
{
    if (!isLive(key.session))
        return nullptr;
    const auto it = m_queues.find(key.queue);
    return it == m_queues.end() ? nullptr : &it->second;
}

void SimHidDevice::sendInput(const SimReport &report, Clock::time_point due)
{
    if (!m_inFlight.empty())
        due = std::max(due, m_inFlight.back().due);
    m_inFlight.push_back({due, report});
    deliverArrived(Clock::now());
}

void SimHidDevice::deliverArrived(Clock::time_point until)
{
    while (!m_inFlight.empty() && m_inFlight.front().due <= until) {
        queueInput(m_inFlight.front().report);
        m_inFlight.pop_front();
    }
}

void SimHidDevice::queueInput(const SimReport &report)
{
    m_traffic.push_back({SimTrafficRecord::DeviceToHost, report});
    for (auto &entry : m_queues) {
        std::deque<SimReport> &reports = entry.second.reports;
        if (reports.size() < InputQueueCapacity)
            reports.push_back(report); // a full queue loses the new report
    }
}

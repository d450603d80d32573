// SPDX-License-Identifier: Apache-2.0
#include "SimPackageGenerator.h"

#include <algorithm>

namespace {
char hexDigit(int value)
{
    return "0123456789ABCDEF"[value & 0x0F];
}
} // namespace

SimPackageGenerator::SimPackageGenerator(Emit emit) : m_emit(std::move(emit))
{}

SimPackageGenerator::~SimPackageGenerator()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
        m_running = false;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

SimReport SimPackageGenerator::packageReport(uint8_t number)
{
    SimReport report(ReportLength, 0);
    report[0] = ReportId;
    report[1] = PackageMarker;
    report[NumberOffset] = uint8_t(hexDigit(number >> 4));
    report[NumberOffset + 1] = uint8_t(hexDigit(number));
    return report;
}

void SimPackageGenerator::setStream(const SimPackageStream &stream)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stream = stream;
}

SimPackageStream SimPackageGenerator::stream() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stream;
}

void SimPackageGenerator::start()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_running = true;
        ++m_epoch;
        m_index = 0;
        m_repeat = 0;
        m_due = std::chrono::steady_clock::now() + std::chrono::microseconds(m_stream.intervalUs);
        if (!m_thread.joinable())
            m_thread = std::thread(&SimPackageGenerator::run, this);
    }
    m_changed.notify_all();
}

// Reports are sent with m_mutex held, so taking it here waits for one that
// is on its way.
void SimPackageGenerator::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_running = false;
        ++m_epoch;
    }
    m_changed.notify_all();
}

bool SimPackageGenerator::isRunning() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_running;
}

uint64_t SimPackageGenerator::reportsSent() const
{
    return m_sent.load();
}

void SimPackageGenerator::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_quit || m_running; });
        if (m_quit)
            return;
        const uint64_t epoch = m_epoch;
        if (m_changed.wait_until(lock, m_due, [&] { return m_quit || m_epoch != epoch; }))
            continue;
        uint8_t number = 0;
        if (!nextNumber(&number)) {
            // A listed stream is used up: quiet until stopped or restarted.
            m_changed.wait(lock, [&] { return m_quit || m_epoch != epoch; });
            continue;
        }
        m_emit(packageReport(number));
        m_sent.fetch_add(1);
        // Like an interrupt endpoint polled at a fixed rate: a late turn
        // sends one report, not a burst to catch up.
        m_due = std::max(m_due + std::chrono::microseconds(std::max(m_stream.intervalUs, 1)),
                         std::chrono::steady_clock::now());
    }
}

bool SimPackageGenerator::nextNumber(uint8_t *number)
{
    const bool listed = !m_stream.numbers.empty();
    for (;;) {
        if (listed && m_index >= m_stream.numbers.size())
            return false;
        const size_t position = m_index;
        const uint8_t value = listed ? m_stream.numbers[position] : uint8_t(position + 1);
        if (++m_repeat >= std::max(m_stream.repeats, 1)) {
            m_repeat = 0;
            ++m_index;
        }
        const bool leftOut = !listed && m_stream.gapEvery > 0 && (position + 1) % size_t(m_stream.gapEvery) == 0;
        if (!leftOut) {
            *number = value;
            return true;
        }
        m_repeat = 0;
        m_index = position + 1;
    }
}
